#ifndef TESTS_SRC_UI_SCREENS_SOLUTIONSSHELL_H
#define TESTS_SRC_UI_SCREENS_SOLUTIONSSHELL_H

// The friends' solutions over the first level: the game played from the
// menu with a loopback server as the sharing server and a scripted game
// service behind Game Center. Replies can be set per request target, so the
// friends' list and the player's own list differ as they do on a server.

#include "GameShell.h"

#include "Src/Sharing/SharingTestSupport.h"

#include <support/LoopbackHttpServer.h>
#include <support/ScriptedGameService.h>
#include <support/WaitUntil.h>

#include <Sharing/DownloadOperation.h>
#include <Sharing/GameCenter.h>
#include <Sharing/SharingNames.h>
#include <Sharing/SharingManager.h>
#include <Sharing/SharingPause.h>
#include <Sharing/UserDefaults.h>
#include <Simulation/GameState.h>
#include <Simulation/Storage/AppConfig.h>
#include <UI/Scenes/LevelLoadingScene.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test
{

/** One entry of a solution list: whose, how many stars, the file stem on the server. */
struct ListedSolution
{
    std::string player;
    int stars;
    std::string stem;
};

class SolutionsShellTest : public GameShellTest
{
protected:
    testsupport::LoopbackHttpServer server;
    testsupport::ScriptedGameService service;
    gw::MemoryUserDefaults defaults;
    gw::GameCenter* gameCenter = gw::GameCenter::Instance();

    void SetUp() override
    {
        GameShellTest::SetUp();
        SharingPause::SetMillisecondsForTests(0);
        gameCenter->Reset();
        gameCenter->SetBackend(&service, &defaults);
    }

    void TearDown() override
    {
        // The shell and its views first: they leave the sharing manager and Game Center.
        GameShellTest::TearDown();
        gameCenter->SetBackend(nullptr, nullptr);
        gameCenter->Reset();
        server.Stop();
        SharingPause::SetMillisecondsForTests(SharingPause::DefaultMilliseconds);
    }

    /** Logged in as "G:me" ("Me") with these friends (id, alias), "PluckyWelo" last. */
    void LogIn(const std::vector<std::pair<std::string, std::string> >& friends)
    {
        lang::Array<lang::String> ids;
        lang::Array<lang::String> aliases;
        for (const auto& f : friends)
        {
            ids.add(f.first.c_str());
            aliases.add(f.second.c_str());
        }
        ids.add(gw::GameCenter::PseudoFriendId);
        aliases.add(gw::GameCenter::PseudoFriendAlias);
        gameCenter->SetIdentity(gw::GameCenter::StateLoggedIn, "G:me", "Me", ids, aliases);
    }

    /** The first level, active, with the loopback server as the sharing server. */
    void EnterLevel()
    {
        PlayFirstLevel(std::string(gw::AppConfig::ServerSettingKey) + "=" + server.Url("") + "\n");
        WaitActive();
    }

    /** The request target of a solution list of the current level, as the game sends it. */
    std::string ListTarget(int count, bool own)
    {
        const gw::GameState& state = *app->getGameState();
        const std::string address =
            DownloadOperation::SolutionListAddress(state.locationInfo.name,
                                                   state.locationInfo.levels[state.levelInfo.index], 0, count, own)
                .c_str();
        return address.substr(server.Url("").size());
    }

    /**
     * The list reply for the target, and each listed solution's file and
     * thumbnail; a held list is answered once the server's held replies are released.
     */
    void ServeList(const std::string& target, const std::vector<ListedSolution>& list, bool held = false)
    {
        std::string body = "[";
        for (const ListedSolution& s : list)
        {
            body += std::string(body.size() > 1 ? "," : "") + "{\"player_id\":\"" + s.player + "\",\"stars\":\"" +
                    std::to_string(s.stars) + "\",\"url\":\"" + server.Url("/sol/" + s.stem) + "\"}";
            ServeSolution(s.stem);
        }
        testsupport::HttpReply reply = testsupport::HttpReply::Status(200, body + "]");
        reply.held = held;
        server.SetReply(target, reply);
    }

    void ServeSolution(const std::string& stem)
    {
        server.SetReply("/sol/" + stem + ".plist", testsupport::HttpReply::Status(200, "solution " + stem));
        const lang::Array<unsigned char> jpeg = sharingtest::ColourJpeg(16, 16);
        server.SetReply("/sol/" + Thumbnail(stem),
                        testsupport::HttpReply::Status(
                            200, std::string(reinterpret_cast<const char*>(jpeg.data()), jpeg.size())));
    }

    static std::string Thumbnail(const std::string& stem)
    {
        return SharingNames::ThumbnailFileName(stem.c_str()).c_str();
    }

    /** Frames (with short waits for the network) until done; false after the wait's deadline. */
    bool StepUntil(const std::function<bool()>& done)
    {
        return testsupport::WaitUntil(done, [this] { Step(); });
    }

    /**
     * Frames until no download or upload of the sharing manager runs, then
     * two more: what they told their screens has reached them.
     */
    bool StepUntilTransfersEnd()
    {
        SharingManager* manager = SharingManager::Instance();
        if (!StepUntil([manager] {
                return manager->RunningOperationCount(SharingManager::DownloadDelegates) == 0 &&
                       manager->RunningOperationCount(SharingManager::UploadDelegates) == 0;
            }))
            return false;
        Step();
        Step();
        return true;
    }

    /** Requests the server has read for the target (path and query). */
    int Asked(const std::string& target) const
    {
        int n = 0;
        for (const testsupport::HttpRequest& r : server.Requests())
            n += r.target == target;
        return n;
    }

    UI::LevelLoadingScene* Loading()
    {
        return dynamic_cast<UI::LevelLoadingScene*>(Manager()->GetScene("LevelLoadingScene"));
    }

    /** Analytics lines of the event that hold the text. */
    int EventsWith(const std::string& name, const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : analytics)
            n += line.find("\"event\":\"" + name + "\"") != std::string::npos && line.find(text) != std::string::npos;
        return n;
    }
};

} // namespace test

#endif
