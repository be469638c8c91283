/*
 * Serves the game-service interface on Linux from a user-defaults store. A mode setting chooses
 * between no service, a login that fails with a given code, and a local login. The player id, the
 * alias and a comma-separated friends list are read from settings. Each completion is called on
 * the calling thread before the method returns. m_player and m_changed are guarded by m_lock.
 */
#include <Sharing/LinuxGameCenterBackend.h>

#include <Sharing/UserDefaults.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/utsname.h>
#include <uuid/uuid.h>

namespace gw
{

namespace
{

// Mode values: "unavailable" makes HasService false, "fail:<code>" fails every Authenticate, and
// anything else, including the default "local", logs in locally.
const char* const ModeKey = "gamecenter";
const char* const PlayerIdKey = "gc_player_id";
const char* const AliasKey = "gc_alias";
// The friends setting holds "id:alias" entries separated by commas.
const char* const FriendsKey = "gc_friends";
const char* const FailPrefix = "fail:";
const char* const DefaultAlias = "Player";

std::string Trim(const std::string& text)
{
    // Only spaces and tabs are stripped; a text of nothing but blanks gives an empty string.
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

/** The code of a "fail:<code>" mode; 0 when it does not parse as a decimal int. */
int FailureCode(const std::string& code)
{
    if (code.empty())
        return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(code.c_str(), &end, 10);
    // Example: "fail:42" gives 42, while "fail:4x" or a value beyond ±2147483647 gives 0.
    if (*end != '\0' || errno != 0 || value < -2147483647L || value > 2147483647L)
        return 0;
    return static_cast<int>(value);
}

} // namespace

LinuxGameCenterBackend::LinuxGameCenterBackend(UserDefaults& defaults) : m_defaults(defaults), m_authenticated(false)
{
}

lang::String LinuxGameCenterBackend::Setting(const char* key, const char* fallback) const
{
    lang::String value;
    if (!m_defaults.GetString(key, value))
        value = fallback;
    return value;
}

bool LinuxGameCenterBackend::HasService() const
{
    // A missing setting counts as "local", so the service is present unless it is set to
    // "unavailable".
    return Setting(ModeKey, "local") != "unavailable";
}

lang::String LinuxGameCenterBackend::GetSystemVersion() const
{
    struct utsname name;
    return ::uname(&name) == 0 ? lang::String(name.release) : lang::String();
}

lang::String LinuxGameCenterBackend::GetModel() const
{
    struct utsname name;
    return ::uname(&name) == 0 ? lang::String(name.machine) : lang::String();
}

bool LinuxGameCenterBackend::IsAuthenticated() const
{
    return m_authenticated;
}

GameCenterPlayer LinuxGameCenterBackend::GetLocalPlayer() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_player;
}

void LinuxGameCenterBackend::Authenticate(AuthCompletion completion)
{
    const std::string mode = Setting(ModeKey, "local").c_str();
    // Only the prefix is compared; the rest of the mode is the failure code.
    if (mode.compare(0, std::strlen(FailPrefix), FailPrefix) == 0)
    {
        m_authenticated = false;
        completion(true, FailureCode(mode.substr(std::strlen(FailPrefix))));
        return;
    }

    GameCenterPlayer player;
    // A missing or empty stored id gets a new one: "L:" followed by the 36 lower-case characters
    // of a random UUID, which with the terminator fill the 37-byte buffer.
    if (!m_defaults.GetString(PlayerIdKey, player.id) || player.id.empty())
    {
        uuid_t uuid;
        uuid_generate_random(uuid);
        char text[37];
        uuid_unparse_lower(uuid, text);
        player.id = (std::string("L:") + text).c_str();
        // Kept for the next runs; an unwritable store only costs the same identity next time.
        m_defaults.SetString(PlayerIdKey, player.id);
    }
    // A missing alias setting gives "Player".
    player.alias = Setting(AliasKey, DefaultAlias);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_player = player;
    }
    m_authenticated = true;
    completion(false, 0);
}

void LinuxGameCenterBackend::LoadFriends(FriendsCompletion completion)
{
    lang::Array<lang::String> ids;
    // The friends list is read again from the settings on every call.
    for (const GameCenterPlayer& player : ParseFriends(Setting(FriendsKey, "")))
        ids.add(player.id);
    completion(ids, false);
}

void LinuxGameCenterBackend::LoadPlayers(const lang::Array<lang::String>& ids, PlayersCompletion completion)
{
    const lang::Array<GameCenterPlayer> friends = ParseFriends(Setting(FriendsKey, ""));
    lang::Array<GameCenterPlayer> players;
    for (const lang::String& id : ids)
    {
        GameCenterPlayer player;
        player.id = id;
        // An asked id that is not in the list keeps an empty alias; each asked id gives one
        // record, in the asked order, duplicates included.
        for (const GameCenterPlayer& known : friends)
        {
            if (known.id == id)
            {
                player.alias = known.alias;
                break;
            }
        }
        players.add(player);
    }
    completion(players, false);
}

void LinuxGameCenterBackend::SetChangedHandler(std::function<void()> handler)
{
    // The desktop has no outside authentication changes: the handler is kept, never called.
    std::lock_guard<std::mutex> lock(m_lock);
    m_changed = std::move(handler);
}

lang::Array<GameCenterPlayer> LinuxGameCenterBackend::ParseFriends(const lang::String& text)
{
    lang::Array<GameCenterPlayer> friends;
    const std::string all = text.c_str();
    std::size_t begin = 0;
    // <= makes the text after the last comma an entry too. Example: "a:Ann, b:Bob,x" gives a/Ann
    // and b/Bob, and "x" is skipped for lack of a colon; "c:" gives id c with an empty alias.
    while (begin <= all.size())
    {
        std::size_t end = all.find(',', begin);
        if (end == std::string::npos)
            end = all.size();
        const std::string entry = Trim(all.substr(begin, end - begin));
        const std::size_t colon = entry.find(':');
        if (colon != std::string::npos && colon > 0)
        {
            GameCenterPlayer player;
            player.id = Trim(entry.substr(0, colon)).c_str();
            player.alias = Trim(entry.substr(colon + 1)).c_str();
            if (!player.id.empty())
                friends.add(player);
        }
        // After the last entry, end is the size, so begin passes it and the loop ends.
        begin = end + 1;
    }
    return friends;
}

} // namespace gw
