#ifndef TESTS_SUPPORT_SCRIPTEDGAMESERVICE_H
#define TESTS_SUPPORT_SCRIPTEDGAMESERVICE_H

// A game service for the login side whose answers the test gives: each
// stage (authentication, friends, players) completes on demand, on a thread
// of its own, as the real service may.

#include <Sharing/GameCenterBackend.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport
{

/** A game service whose answers the test gives, each stage on demand. */
class ScriptedGameService : public gw::GameCenterBackend
{
public:
    bool hasService = true;
    lang::String version = "4.1";
    lang::String model = "x86_64";
    gw::GameCenterPlayer player{"G:me", "Me"};
    std::atomic<bool> authenticated{false};
    int authenticateCalls = 0;
    lang::Array<lang::String> askedIds;

    bool HasService() const override { return hasService; }
    lang::String GetSystemVersion() const override { return version; }
    lang::String GetModel() const override { return model; }
    bool IsAuthenticated() const override { return authenticated; }
    gw::GameCenterPlayer GetLocalPlayer() const override { return player; }
    void Authenticate(AuthCompletion completion) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++authenticateCalls;
        m_auth = completion;
    }
    void LoadFriends(FriendsCompletion completion) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_friends = completion;
    }
    void LoadPlayers(const lang::Array<lang::String>& ids, PlayersCompletion completion) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        askedIds = ids;
        m_players = completion;
    }
    void SetChangedHandler(std::function<void()> handler) override { changed = handler; }

    bool friendsRequested() const { return static_cast<bool>(m_friends); }
    bool playersRequested() const { return static_cast<bool>(m_players); }

    /** Each stage answers on a thread of its own, as the real service may. */
    void completeAuth(bool failed, int code)
    {
        if (!failed)
            authenticated = true;
        onThread([this, failed, code] { take(m_auth)(failed, code); });
    }
    void completeFriends(const std::vector<const char*>& ids, bool failed = false)
    {
        lang::Array<lang::String> list;
        for (const char* id : ids)
            list.add(id);
        onThread([this, list, failed] { take(m_friends)(list, failed); });
    }
    void completePlayers(const std::vector<gw::GameCenterPlayer>& players, bool failed = false)
    {
        lang::Array<gw::GameCenterPlayer> list;
        for (const gw::GameCenterPlayer& p : players)
            list.add(p);
        onThread([this, list, failed] { take(m_players)(list, failed); });
    }

    std::function<void()> changed;

private:
    template <class F>
    F take(F& slot)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        F f = slot;
        slot = F();
        return f;
    }
    static void onThread(std::function<void()> work)
    {
        std::thread thread(work);
        thread.join();
    }

    std::mutex m_lock;
    AuthCompletion m_auth;
    FriendsCompletion m_friends;
    PlayersCompletion m_players;
};

} // namespace testsupport

#endif
