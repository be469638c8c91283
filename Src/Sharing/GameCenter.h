#ifndef GW_GAMECENTER_H
#define GW_GAMECENTER_H

#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/String.h>

namespace gw
{

/**
 * The player's game-service identity: login state, the local player's
 * identifier and alias, and the friends' identifiers and aliases (the
 * built-in pseudo-friend last). Logging in fills it through SetIdentity;
 * until then the identifier is empty.
 *
 * Network threads read the identity while the login side may replace it:
 * one lock guards every field, and every reader returns a copy.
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

    mutable lang::Mutex m_lock;
    int m_state;
    lang::String m_playerId;
    lang::String m_playerAlias;
    lang::Array<lang::String> m_friendIds;
    lang::Array<lang::String> m_friendAliases;
};

} // namespace gw

#endif
