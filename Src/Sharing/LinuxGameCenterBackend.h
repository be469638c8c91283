#ifndef GW_LINUXGAMECENTERBACKEND_H
#define GW_LINUXGAMECENTERBACKEND_H

#include <Sharing/GameCenterBackend.h>

#include <atomic>
#include <mutex>

namespace gw
{

class UserDefaults;

/**
 * The desktop's stand-in for the game service, driven by the user-defaults
 * store:
 * - "gamecenter": "unavailable" (no service), "local" (the default: every
 *   authentication succeeds) or "fail:<code>" (every authentication fails
 *   with that code; a code that does not parse fails with code 0, an error
 *   with no meaning of its own); any other value acts as "local";
 * - "gc_player_id": the local player's identifier; when absent, "L:"
 *   followed by a new random UUID, stored on first use and kept (the
 *   program's store writes it into the saved data, never into the settings
 *   file: see LayeredUserDefaults);
 * - "gc_alias": the local player's alias ("Player" when absent);
 * - "gc_friends": the friends as "id:alias" entries separated by commas;
 *   an entry without a colon or with an empty identifier is skipped.
 * The system version is the kernel's release and the model the machine
 * field of uname. Completions run at once on the calling thread; the
 * store is read at each authentication, so a changed setting counts from
 * the next login.
 */
class LinuxGameCenterBackend : public GameCenterBackend
{
public:
    /** defaults is not owned and must outlive the stand-in. */
    explicit LinuxGameCenterBackend(UserDefaults& defaults);

    bool HasService() const override;
    lang::String GetSystemVersion() const override;
    lang::String GetModel() const override;
    bool IsAuthenticated() const override;
    GameCenterPlayer GetLocalPlayer() const override;
    void Authenticate(AuthCompletion completion) override;
    void LoadFriends(FriendsCompletion completion) override;
    void LoadPlayers(const lang::Array<lang::String>& ids, PlayersCompletion completion) override;
    void SetChangedHandler(std::function<void()> handler) override;

    /** The friends of a "gc_friends" text, malformed entries skipped. */
    static lang::Array<GameCenterPlayer> ParseFriends(const lang::String& text);

private:
    lang::String Setting(const char* key, const char* fallback) const;

    UserDefaults& m_defaults;
    std::atomic<bool> m_authenticated;
    mutable std::mutex m_lock;
    GameCenterPlayer m_player;
    std::function<void()> m_changed;
};

} // namespace gw

#endif
