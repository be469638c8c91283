#ifndef GW_GAMECENTERBACKEND_H
#define GW_GAMECENTERBACKEND_H

#include <lang/Array.h>
#include <lang/String.h>

#include <functional>

namespace gw
{

/** A player record of the game service: identifier and alias, empty when the service gave none. */
struct GameCenterPlayer
{
    lang::String id;
    lang::String alias;
};

/**
 * The platform's game service as the login side uses it. Completions may
 * run on any thread, at once or later; each is called exactly once.
 */
class GameCenterBackend
{
public:
    /** Authentication answer: failed with the service's error code, or not. */
    typedef std::function<void(bool failed, int code)> AuthCompletion;
    /** The friends' identifiers, or a failure. */
    typedef std::function<void(const lang::Array<lang::String>& ids, bool failed)> FriendsCompletion;
    /** The players asked for, in the service's order, or a failure. */
    typedef std::function<void(const lang::Array<GameCenterPlayer>& players, bool failed)> PlayersCompletion;

    virtual ~GameCenterBackend() = default;

    /** Whether the service exists on this system at all. */
    virtual bool HasService() const = 0;
    /** The system's version text ("4.1"). */
    virtual lang::String GetSystemVersion() const = 0;
    /** The hardware model (the machine field of uname). */
    virtual lang::String GetModel() const = 0;

    /** Whether the local player is authenticated now. */
    virtual bool IsAuthenticated() const = 0;
    /** The local player's identifier and alias after an authentication. */
    virtual GameCenterPlayer GetLocalPlayer() const = 0;

    virtual void Authenticate(AuthCompletion completion) = 0;
    virtual void LoadFriends(FriendsCompletion completion) = 0;
    virtual void LoadPlayers(const lang::Array<lang::String>& ids, PlayersCompletion completion) = 0;

    /** The handler of the service's authentication-changed notice; an empty one stops it. */
    virtual void SetChangedHandler(std::function<void()> handler) = 0;
};

} // namespace gw

#endif
