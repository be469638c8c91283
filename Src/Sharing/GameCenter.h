#ifndef GW_GAMECENTER_H
#define GW_GAMECENTER_H

#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/String.h>

namespace gw
{

class GameCenterBackend;
struct GameCenterPlayer;
class UserDefaults;

/**
 * Told when a login with its friends list completed or failed. Calls come
 * on the main thread, in the order of registration, one call per event.
 */
class GameCenterObserver
{
public:
    virtual ~GameCenterObserver() = default;

    /** The login completed and the friends list is loaded. */
    virtual void GameCenterLoginSuccessful() {}
    /** The login or the loading of friends failed; message is meant for the player. */
    virtual void GameCenterLoginFailed(const char* /*message*/) {}
};

/**
 * The player's game-service identity: login state, the local player's
 * identifier and alias, and the friends' identifiers and aliases (the
 * built-in pseudo-friend last). Logging in fills it through SetIdentity;
 * until then the identifier is empty.
 *
 * Network threads read the identity while the login side may replace it:
 * one lock guards every field, and every reader returns a copy.
 *
 * Logging in goes through the platform's game service (SetBackend). Its
 * completions may arrive on any thread; each is handed to the main thread
 * through the main task queue, one hop per stage, and the state, the
 * identity and the observers change only there. Without a service the game
 * service is unavailable.
 */
class GameCenter
{
public:
    enum State
    {
        StateIdle = 0,
        StateLoggingIn = 1,
        StateLoggedIn = 2,
        StateUnavailable = 3,
        StateFailed = 4
    };

    /** Identifier and alias of the pseudo-friend appended to every loaded friends list. */
    static const char* const PseudoFriendId;
    static const char* const PseudoFriendAlias;

    /** The single instance, made on the first call and never deleted. */
    static GameCenter* Instance();

    /** Messages the observers get. */
    static const char* const CancelledMessage;
    static const char* const AuthenticationFailedMessage;
    static const char* const FriendsFailedMessage;

    /**
     * Installs the game service and the user-defaults store (neither owned;
     * null for none) and, when the service is available then, listens to its
     * authentication-changed notice. Call on the main thread.
     */
    void SetBackend(GameCenterBackend* backend, UserDefaults* defaults);

    /**
     * Whether the game service may be used: not after it refused the game or
     * the player cancelled, not without a service, not on a system version
     * below "4.1" (compared numerically, so "4.10" is not below it), and not
     * on the model "iPhone1,2".
     */
    bool IsAvailable() const;

    /** Starts an authentication unless the local player is authenticated already. */
    void LogIn();

    /** The service's authentication-changed notice: logs in again unless unavailable or authenticated. */
    void GameCenterAuthenticationChanged();

    /** Appends the observer unless it is registered already (not owned). */
    void AddObserver(GameCenterObserver* observer);
    /** Forgets the observer; a screen calls it before it is destroyed. */
    void RemoveObserver(GameCenterObserver* observer);

    /**
     * Numeric comparison of version texts: runs of digits compare as
     * numbers, other characters one by one; negative, zero or positive.
     */
    static int CompareVersions(const char* a, const char* b);

    /** State 0, empty identity and friend lists. */
    void Reset();

    int GetState() const;

    /** A copy of the local player's identifier; empty when none. */
    lang::String GetPlayerId() const;

    /** A copy of the friends' identifiers, in order. */
    lang::Array<lang::String> GetFriendIds() const;

    /**
     * The alias of the first friend whose identifier is id, else the local
     * player's alias when id is the player's own; false when neither.
     */
    bool GetFriendAlias(const lang::String& id, lang::String& alias) const;

    /**
     * Replaces the whole identity at once (the login side, and tests).
     * friendAliases pairs index for index with friendIds; missing aliases
     * read empty.
     */
    void SetIdentity(int state, const lang::String& playerId, const lang::String& playerAlias,
                     const lang::Array<lang::String>& friendIds, const lang::Array<lang::String>& friendAliases);

private:
    GameCenter();

    void Authenticate();
    void OnAuthenticated(bool failed, int code);
    void OnFriendsLoaded(const lang::Array<lang::String>& ids, bool failed);
    void OnPlayersLoaded(const lang::Array<GameCenterPlayer>& players, bool failed);
    void SetState(int state);
    void AppendFriend(const lang::String& id, const lang::String& alias);
    void NotifySuccess();
    void NotifyFailure(const char* message);
    lang::Array<GameCenterObserver*> Observers() const;
    GameCenterBackend* Backend() const;
    void WriteUsedGameCenter(bool used);

    mutable lang::Mutex m_lock;
    int m_state;
    lang::String m_playerId;
    lang::String m_playerAlias;
    lang::Array<lang::String> m_friendIds;
    lang::Array<lang::String> m_friendAliases;
    lang::Array<GameCenterObserver*> m_observers;
    GameCenterBackend* m_backend;
    UserDefaults* m_defaults;
};

} // namespace gw

#endif
