/*
 * Keeps the game-service login state and the player's identity behind one mutex. It drives a login
 * as a chain of asynchronous backend calls: Authenticate, then OnAuthenticated, then friend
 * loading, then OnFriendsLoaded, then player loading, then OnPlayersLoaded. Each backend callback
 * only posts the next stage to the main task queue, so state changes and observer calls happen
 * there. Any stage may end with observers hearing a failure message, and only the last stage
 * reports success. Every reader copies under the lock, and the backend and defaults pointers are
 * read under it and used outside it.
 */
#include <Sharing/GameCenter.h>

#include <AppServices/AppServices.h>
#include <Sharing/GameCenterBackend.h>
#include <Sharing/UserDefaults.h>
#include <Simulation/GameState.h>
#include <Simulation/Storage/Settings.h>
#include <framework/TaskQueue.h>

#include <cctype>
#include <cstring>

namespace gw
{

const char* const GameCenter::PseudoFriendId = "PluckyWelo";
const char* const GameCenter::PseudoFriendAlias = "Welo";
const char* const GameCenter::CancelledMessage = "Log in cancelled. Log in through the Game Center app.";
const char* const GameCenter::AuthenticationFailedMessage = "Can't authenticate player";
const char* const GameCenter::FriendsFailedMessage = "Can't download friends list.";

namespace
{

/** Error codes of the game service. */
const int ErrorCancelled = 2;
const int ErrorInProgress = 7;
const int ErrorGameUnrecognized = 15;

const char* const UsedGameCenterKey = "UsedGameCenter";
const char* const MinimumSystemVersion = "4.1";
const char* const UnsupportedModel = "iPhone1,2";

} // namespace

GameCenter* GameCenter::Instance()
{
    // A function-local static is initialised once even under concurrent first calls, and it is
    // never deleted.
    static GameCenter* instance = new GameCenter;
    return instance;
}

GameCenter::GameCenter() : m_state(StateIdle), m_backend(nullptr), m_defaults(nullptr)
{
}

// Leading zeros are skipped, so "4.01" equals "4.1" and "007" equals "7". "4.10" against "4.1"
// compares digit runs of length 2 and 1, which gives 1.
int GameCenter::CompareVersions(const char* a, const char* b)
{
    while (*a && *b)
    {
        if (std::isdigit(static_cast<unsigned char>(*a)) && std::isdigit(static_cast<unsigned char>(*b)))
        {
            while (*a == '0')
                ++a;
            while (*b == '0')
                ++b;
            std::size_t lengthA = 0, lengthB = 0;
            while (std::isdigit(static_cast<unsigned char>(a[lengthA])))
                ++lengthA;
            while (std::isdigit(static_cast<unsigned char>(b[lengthB])))
                ++lengthB;
            // After the zeros are skipped, a longer run of digits is the larger number, so length
            // decides before the digits are compared.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            const int digits = std::strncmp(a, b, lengthA);
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            a += lengthA;
            b += lengthB;
            continue;
        }
        if (*a != *b)
            return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        ++a;
        ++b;
    }
    if (*a == *b)
        return 0;
    // When only one text has run out, the longer text is greater, so "4.1.1" is above "4.1".
    return *a ? 1 : -1;
}

void GameCenter::SetBackend(GameCenterBackend* backend, UserDefaults* defaults)
{
    GameCenterBackend* previous;
    {
        lang::MutexLock lock(m_lock);
        previous = m_backend;
        m_backend = backend;
        m_defaults = defaults;
    }
    // The replaced backend's handler is cleared so its notices no longer reach this instance.
    // Re-installing the same backend leaves its handler alone here.
    if (previous && previous != backend)
        previous->SetChangedHandler(std::function<void()>());
    // The handler is installed only when the service is available at this moment, and IsAvailable
    // already sees the new backend.
    if (backend && IsAvailable())
    {
        // The notice may come on any thread: the main thread handles it.
        backend->SetChangedHandler([] {
            framework::TaskQueue::main().post([] { GameCenter::Instance()->GameCenterAuthenticationChanged(); });
        });
    }
}

GameCenterBackend* GameCenter::Backend() const
{
    lang::MutexLock lock(m_lock);
    return m_backend;
}

bool GameCenter::IsAvailable() const
{
    // After a refusal or a cancelled login the state is Unavailable, and this answers false
    // without asking the backend.
    if (GetState() == StateUnavailable)
        return false;
    GameCenterBackend* backend = Backend();
    if (!backend || !backend->HasService())
        return false;
    if (CompareVersions(backend->GetSystemVersion().c_str(), MinimumSystemVersion) < 0)
        return false;
    return backend->GetModel() != UnsupportedModel;
}

void GameCenter::LogIn()
{
    GameCenterBackend* backend = Backend();
    if (!backend || backend->IsAuthenticated())
        return;
    Authenticate();
}

void GameCenter::GameCenterAuthenticationChanged()
{
    GameCenterBackend* backend = Backend();
    if (!backend || GetState() == StateUnavailable || backend->IsAuthenticated())
        return;
    Authenticate();
}

void GameCenter::Authenticate()
{
    GameCenterBackend* backend = Backend();
    if (!backend)
        return;
    // The backend may answer on any thread, so its callback only posts the result to the main
    // queue.
    SetState(StateLoggingIn);
    backend->Authenticate([](bool failed, int code) {
        framework::TaskQueue::main().post([failed, code] { GameCenter::Instance()->OnAuthenticated(failed, code); });
    });
}

void GameCenter::OnAuthenticated(bool failed, int code)
{
    // Reset runs before any branch, so a failure leaves an empty identity and a success never
    // appends to an earlier login's friend lists.
    Reset();
    if (failed)
    {
        // A game the service does not recognise makes it unavailable, without writing the used
        // flag.
        if (code == ErrorGameUnrecognized)
        {
            SetState(StateUnavailable);
            NotifyFailure(CancelledMessage);
            return;
        }
        WriteUsedGameCenter(false);
        // With an authentication already in progress, the state stays Idle from Reset and no
        // observer is told.
        if (code == ErrorInProgress)
            return;
        if (code == ErrorCancelled)
        {
            SetState(StateUnavailable);
            NotifyFailure(CancelledMessage);
        }
        else
        {
            SetState(StateFailed);
            NotifyFailure(AuthenticationFailedMessage);
        }
        return;
    }

    GameCenterBackend* backend = Backend();
    if (!backend)
        return;
    const GameCenterPlayer player = backend->GetLocalPlayer();
    {
        lang::MutexLock lock(m_lock);
        m_playerId = player.id;
        m_playerAlias = player.alias;
    }
    WriteUsedGameCenter(true);
    // A player who is not authenticated despite a success result stops here: the state stays Idle
    // and no observer is told.
    if (!backend->IsAuthenticated())
        return;
    backend->LoadFriends([](const lang::Array<lang::String>& ids, bool loadFailed) {
        framework::TaskQueue::main().post(
            [ids, loadFailed] { GameCenter::Instance()->OnFriendsLoaded(ids, loadFailed); });
    });
}

void GameCenter::OnFriendsLoaded(const lang::Array<lang::String>& ids, bool failed)
{
    if (failed)
    {
        SetState(StateIdle);
        NotifyFailure(FriendsFailedMessage);
        return;
    }
    // With no friends, only the pseudo-friend is listed, success comes without loading players,
    // and the player's name is left as it is.
    if (ids.empty())
    {
        AppendFriend(PseudoFriendId, PseudoFriendAlias);
        SetState(StateLoggedIn);
        NotifySuccess();
        return;
    }
    GameCenterBackend* backend = Backend();
    if (!backend)
        return;
    backend->LoadPlayers(ids, [](const lang::Array<GameCenterPlayer>& players, bool loadFailed) {
        framework::TaskQueue::main().post(
            [players, loadFailed] { GameCenter::Instance()->OnPlayersLoaded(players, loadFailed); });
    });
}

void GameCenter::OnPlayersLoaded(const lang::Array<GameCenterPlayer>& players, bool failed)
{
    if (failed)
    {
        SetState(StateIdle);
        NotifyFailure(FriendsFailedMessage);
        return;
    }
    for (const GameCenterPlayer& player : players)
        AppendFriend(player.id, player.alias);
    // The pseudo-friend always comes after the real friends, so it is last in the list.
    AppendFriend(PseudoFriendId, PseudoFriendAlias);
    SetState(StateLoggedIn);
    NotifySuccess();

    // Only a player with friends takes the alias as the profile's name.
    gw::AppServices* app = gw::AppServices::current();
    // The alias is copied under the lock and the settings are written outside it. The step is
    // skipped when there are no app services or no game state.
    if (GameState* state = app ? app->getGameState() : nullptr)
    {
        lang::String alias;
        {
            lang::MutexLock lock(m_lock);
            alias = m_playerAlias;
        }
        SettingsUtils::SetPlayerName(state->settings, alias);
    }
}

void GameCenter::SetState(int state)
{
    lang::MutexLock lock(m_lock);
    m_state = state;
}

void GameCenter::AppendFriend(const lang::String& id, const lang::String& alias)
{
    lang::MutexLock lock(m_lock);
    m_friendIds.add(id);
    m_friendAliases.add(alias);
}

void GameCenter::WriteUsedGameCenter(bool used)
{
    UserDefaults* defaults;
    {
        lang::MutexLock lock(m_lock);
        defaults = m_defaults;
    }
    if (defaults)
        defaults->SetBool(UsedGameCenterKey, used);
}

void GameCenter::AddObserver(GameCenterObserver* observer)
{
    lang::MutexLock lock(m_lock);
    // A repeated registration is ignored, so each observer gets one call per event.
    for (GameCenterObserver* registered : m_observers)
    {
        if (registered == observer)
            return;
    }
    m_observers.add(observer);
}

void GameCenter::RemoveObserver(GameCenterObserver* observer)
{
    lang::MutexLock lock(m_lock);
    for (int i = 0; i < m_observers.size(); ++i)
    {
        if (m_observers[i] == observer)
        {
            m_observers.remove(i);
            return;
        }
    }
}

lang::Array<GameCenterObserver*> GameCenter::Observers() const
{
    lang::MutexLock lock(m_lock);
    // Callers get a copy, so notifying can run without holding the lock.
    return m_observers;
}

void GameCenter::NotifySuccess()
{
    // An observer may register or leave during the calls: each is told from a copy.
    const lang::Array<GameCenterObserver*> observers = Observers();
    for (GameCenterObserver* observer : observers)
        observer->GameCenterLoginSuccessful();
}

void GameCenter::NotifyFailure(const char* message)
{
    const lang::Array<GameCenterObserver*> observers = Observers();
    for (GameCenterObserver* observer : observers)
        observer->GameCenterLoginFailed(message);
}

void GameCenter::Reset()
{
    lang::MutexLock lock(m_lock);
    m_state = StateIdle;
    m_playerId = "";
    m_playerAlias = "";
    m_friendIds.clear();
    m_friendAliases.clear();
}

int GameCenter::GetState() const
{
    lang::MutexLock lock(m_lock);
    return m_state;
}

lang::String GameCenter::GetPlayerId() const
{
    lang::MutexLock lock(m_lock);
    return m_playerId;
}

lang::Array<lang::String> GameCenter::GetFriendIds() const
{
    lang::MutexLock lock(m_lock);
    return m_friendIds;
}

bool GameCenter::GetFriendAlias(const lang::String& id, lang::String& alias) const
{
    lang::MutexLock lock(m_lock);
    // Friends are searched before the player's own identifier, and an alias missing at that index
    // reads as empty.
    for (int i = 0; i < m_friendIds.size(); ++i)
    {
        if (m_friendIds[i] == id)
        {
            alias = i < m_friendAliases.size() ? m_friendAliases[i] : lang::String();
            return true;
        }
    }
    // An empty player identifier never matches, so before login only friends resolve.
    if (!m_playerId.empty() && id == m_playerId)
    {
        alias = m_playerAlias;
        return true;
    }
    return false;
}

void GameCenter::SetIdentity(int state, const lang::String& playerId, const lang::String& playerAlias,
                             const lang::Array<lang::String>& friendIds,
                             const lang::Array<lang::String>& friendAliases)
{
    // The whole identity is replaced under one lock, so readers never see part of an old identity
    // with part of a new one.
    lang::MutexLock lock(m_lock);
    m_state = state;
    m_playerId = playerId;
    m_playerAlias = playerAlias;
    m_friendIds = friendIds;
    m_friendAliases = friendAliases;
}

} // namespace gw
