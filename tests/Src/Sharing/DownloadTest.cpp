/*
 * Tests the SharingManager's transfers against the TransferTest fixture's local server: each test
 * sets canned replies, starts an operation that returns an id, then waits on the event recorder
 * for a running total of named events. Afterwards it checks the requests the server logged and the
 * files stored under the temp root. Level downloads, solution lists with their cached solutions,
 * the featured pack, and the manager's lifetime under chained, parallel and cancelled work are
 * each covered by their own fixture.
 */
#include "Src/Sharing/TransferTestSupport.h"
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "support/LevelHarness.h"
#include "support/TestTexts.h"

#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace
{

using namespace sharingtest;
using testsupport::HttpReply;

// Converts the shared thumbnail naming rule to std::string, so test paths match what the manager
// requests and stores.
std::string Thumb(const std::string& stem)
{
    return SharingNames::ThumbnailFileName(S(stem)).c_str();
}

class LevelDownloadTest : public TransferTest
{
};

// An own level goes up through the manager, comes back by its link into
// "Downloaded" and loads as a level.
TEST_F(LevelDownloadTest, UploadedLevelComesBackByItsLinkAndLoads)
{
    test::initTestLocalization();
    // An 8x8 grey picture; picture.pixels points into this vector, which stays alive for the whole
    // upload call.
    std::vector<unsigned> pixels(8 * 8, 0xFF808080u);
    gw::ImageData picture;
    picture.width = 8;
    picture.height = 8;
    picture.pixels = pixels.data();
    // goodname.php answers the name check; upload.php hands back the link the level is later
    // fetched from.
    server.SetReply("/goodname.php", HttpReply::Status(200, R"({"title":"Round trip","author":"Me"})"));
    server.SetReply("/upload.php", HttpReply::Status(200, "{\"url\":\"" + server.Url("/s/trip1.plist") + "\"}"));
    manager->UploadLevel(picture, *leveltest::BuildableLayout(), "Round trip", "G:1", "Me", true);
    ASSERT_TRUE(events.WaitFor("LevelUploadCompleted"));
    const std::vector<testsupport::HttpRequest> uploads = RequestsTo("/upload.php");
    ASSERT_EQ(1u, uploads.size());
    const std::string link = events.Events().back().uploadUrl;
    ASSERT_EQ(server.Url("/s/trip1.plist"), link);

    // The download is served the "plist" and "jpg" parts of the upload body, so a stored file that
    // matches proves the round trip.
    server.SetReply("/s/trip1.plist", HttpReply::Status(200, PartValue(uploads[0].body, "plist")));
    server.SetReply("/s/" + Thumb("trip1"), HttpReply::Status(200, PartValue(uploads[0].body, "jpg")));
    // The operation id is above zero and comes back in the completion event.
    const int id = manager->DownloadLevel(S(link));
    EXPECT_GT(id, 0);
    ASSERT_TRUE(events.WaitFor("LevelCompleted"));
    const Event done = events.Events().back();
    EXPECT_EQ(id, done.id);
    EXPECT_EQ("trip1.plist", done.levelFile);
    EXPECT_EQ(std::vector<std::string>{"trip1"}, root.List("Downloaded"));
    EXPECT_TRUE(Exists(root.Full("Downloaded/" + Thumb("trip1"))));
    // Level fetches carry a fixed User-Agent header.
    EXPECT_EQ("Plucky Welo", RequestsTo("/s/trip1.plist")[0].Header("User-Agent"));

    // Loading through a Setup-mode harness shows the stored file parses as a level and keeps its
    // title.
    test::LevelHarness sim(gw::PhysicsMode::Setup);
    ASSERT_TRUE(gw::LevelLayoutUtils::LoadLevel(*sim.state, "Downloaded/trip1", 0, false));
    EXPECT_STREQ("Round trip", sim.state->levelInfo.title);
}

// A thumbnail that fails with a server error fails the level; an empty level
// body, or a 304 to a level fetch (never asked conditionally), is no level:
// nothing is stored.
TEST_F(LevelDownloadTest, FailedFetchesStoreNothing)
{
    struct Case
    {
        const char* stem;
        HttpReply level;
        HttpReply thumbnail;
        // The thumbnail is asked for only after a usable level body, so only the first case
        // expects one thumbnail request.
        size_t thumbnailRequests;
    };
    const Case cases[] = {
        {"thumb500", HttpReply::Status(200, "level bytes"), HttpReply::Status(500), 1},
        {"empty", HttpReply::Status(200, ""), HttpReply::Status(200, JpegText(8, 8)), 0},
        {"level500", HttpReply::Status(500, "x"), HttpReply::Status(200, JpegText(8, 8)), 0},
        {"level304", HttpReply::Status(304), HttpReply::Status(200, JpegText(8, 8)), 0},
    };
    int failures = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stem);
        const std::string stem = c.stem;
        server.SetReply("/s/" + stem + ".plist", c.level);
        server.SetReply("/s/" + Thumb(stem), c.thumbnail);
        ASSERT_GT(manager->DownloadLevel(S(server.Url("/s/" + stem + ".plist"))), 0);
        // WaitFor takes a running total, so each case waits for one more LevelFailed than the case
        // before it.
        ASSERT_TRUE(events.WaitFor("LevelFailed", ++failures));
        EXPECT_EQ(c.thumbnailRequests, RequestsTo("/s/" + Thumb(stem)).size());
        EXPECT_FALSE(Exists(root.Full("Downloaded/" + stem + ".plist")));
    }
    EXPECT_TRUE(root.List("Downloaded").empty());
}

// A level whose thumbnail answers 304 or 404 (or a body that is no picture)
// is kept, listed and loadable, with the default picture: no thumbnail file.
TEST_F(LevelDownloadTest, LevelWithoutItsThumbnailIsKeptWithTheDefaultPicture)
{
    // SavePlist writes under the temp root, so the level bytes are read back from there and served
    // as they are.
    gw::LevelLayoutUtils::SavePlist("Made.plist", *leveltest::BuildableLayout());
    const std::string level = ReadFile(root.Full("Made.plist"));
    ASSERT_FALSE(level.empty());
    struct Case
    {
        const char* stem;
        HttpReply thumbnail;
    };
    const Case cases[] = {
        {"thumb304", HttpReply::Status(304)},
        {"thumb404", HttpReply::Status(404)},
        {"thumbtext", HttpReply::Status(200, "no picture")},
    };
    int completions = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stem);
        const std::string stem = c.stem;
        server.SetReply("/s/" + stem + ".plist", HttpReply::Status(200, level));
        server.SetReply("/s/" + Thumb(stem), c.thumbnail);
        ASSERT_GT(manager->DownloadLevel(S(server.Url("/s/" + stem + ".plist"))), 0);
        ASSERT_TRUE(events.WaitFor("LevelCompleted", ++completions));
        // The stored level is byte for byte the served body.
        EXPECT_EQ(level, ReadFile(root.Full("Downloaded/" + stem + ".plist")));
        EXPECT_FALSE(Exists(root.Full("Downloaded/" + Thumb(stem))));
        test::LevelHarness sim(gw::PhysicsMode::Setup);
        EXPECT_TRUE(gw::LevelLayoutUtils::LoadLevel(*sim.state, ("Downloaded/" + stem).c_str(), 0, false));
    }
    // All three stems are listed even though none has a thumbnail file.
    EXPECT_EQ((std::vector<std::string>{"thumb304", "thumb404", "thumbtext"}), root.List("Downloaded"));
}

class SolutionListTest : public TransferTest
{
protected:
    void SetUp() override
    {
        // Logs GameCenter in with three friend ids and their aliases; lists name these ids as
        // player_id, and events pair each with its alias.
        TransferTest::SetUp();
        lang::Array<lang::String> ids;
        lang::Array<lang::String> aliases;
        for (const char* id : {"G:1", "G 2&", "PluckyWelo"})
            ids.add(id);
        for (const char* alias : {"Ann", "Bob", "Welo"})
            aliases.add(alias);
        gw::GameCenter::Instance()->SetIdentity(gw::GameCenter::StateLoggedIn, "G:me", "Me", ids, aliases);
    }

    // Serves a solution with ETag and Last-Modified validators plus a thumbnail; the defaults are
    // the values the cache test expects sent back.
    void ServeSolution(const std::string& stem, const std::string& etag = "\"e1\"",
                       const std::string& lastModified = "Mon, 14 Dec 2026 10:00:00 GMT")
    {
        HttpReply file = HttpReply::Status(200, "solution " + stem);
        file.etag = etag;
        file.lastModified = lastModified;
        server.SetReply("/sol/" + stem + ".plist", file);
        server.SetReply("/sol/" + Thumb(stem), HttpReply::Status(200, JpegText(8, 8)));
    }

    std::string Element(const std::string& player, const std::string& stars, const std::string& stem)
    {
        // One list entry as JSON with stars as a string; the url omits ".plist", which the manager
        // adds when it fetches.
        return "{\"player_id\":\"" + player + "\",\"stars\":\"" + stars + "\",\"url\":\"" + server.Url("/sol/" + stem) +
               "\"}";
    }
};

TEST_F(SolutionListTest, AddressCarriesEncodedSlugsAndThePlayers)
{
    server.SetReply("/friends.php", HttpReply::Status(200, "[]"));
    // Slugs are percent-encoded byte by byte, so "G:1" becomes G%3A1 and "&" becomes %26; with
    // false the query names every friend id.
    manager->DownloadSolutionList(S("CLASS&ROOM"), S("L \xC3\xA9 1"), 4, 10, false);
    ASSERT_TRUE(events.WaitFor("ListCompleted"));
    // With true the query names only the player's own id.
    manager->DownloadSolutionList(S("A"), S("B"), 0, 3, true);
    ASSERT_TRUE(events.WaitFor("ListCompleted", 2));
    // After Reset no player is known, so the query ends at count with no player_id at all.
    gw::GameCenter::Instance()->Reset();
    manager->DownloadSolutionList(S("A"), S("B"), 0, 3, false);
    ASSERT_TRUE(events.WaitFor("ListCompleted", 3));
    const std::vector<testsupport::HttpRequest> lists = RequestsTo("/friends.php");
    ASSERT_EQ(3u, lists.size());
    EXPECT_EQ("/friends.php?location_slug=CLASS%26ROOM&level_slug=L%20%C3%A9%201&offset=4&num=10&count"
              "&player_id[]=G%3A1&player_id[]=G%202%26&player_id[]=PluckyWelo",
              lists[0].target);
    EXPECT_EQ("/friends.php?location_slug=A&level_slug=B&offset=0&num=3&count&player_id[]=G%3Ame", lists[1].target);
    EXPECT_EQ("/friends.php?location_slug=A&level_slug=B&offset=0&num=3&count", lists[2].target);
    // List requests carry no User-Agent, unlike level fetches.
    EXPECT_FALSE(lists[0].Has("User-Agent"));
    // An empty list completes alone and leaves nothing running.
    EXPECT_EQ((std::vector<std::string>{"LevelDownloadBegins", "ListCompleted", "LevelDownloadBegins", "ListCompleted",
                                        "LevelDownloadBegins", "ListCompleted"}),
              events.Names());
}

// The list, then each solution in list order; a second fetch sends the
// validators and a 304 completes without a thumbnail request.
TEST_F(SolutionListTest, SolutionsFollowTheListAndAreCached)
{
    for (const char* stem : {"s1", "s2", "s3"})
        ServeSolution(stem);
    const std::string list = "[" + Element("G:1", "3", "s1") + "," + Element("G 2&", "2", "s2") + "," +
                             Element("PluckyWelo", "1", "s3") + "]";
    server.SetReply("/friends.php", HttpReply::Status(200, list));
    const int id = manager->DownloadSolutionList(S("CLASSROOM"), S("L1"), 0, 10, false);
    // Five events: the begin, ListCompleted, then one SolutionCompleted for each entry in list
    // order.
    ASSERT_TRUE(events.WaitFor("SolutionCompleted", 3));
    std::vector<Event> got = events.Events();
    ASSERT_EQ(5u, got.size());
    EXPECT_EQ("ListCompleted", got[1].name);
    EXPECT_EQ(id, got[1].id);
    // Each solution is flattened as id|alias|stars|url, with the alias taken from the logged-in
    // friend list.
    EXPECT_EQ((std::vector<std::string>{"G:1|Ann|3|" + server.Url("/sol/s1"), "G 2&|Bob|2|" + server.Url("/sol/s2"),
                                        "PluckyWelo|Welo|1|" + server.Url("/sol/s3")}),
              got[1].solutions);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ("SolutionCompleted", got[2 + i].name);
        EXPECT_EQ("s" + std::to_string(i + 1) + ".plist", got[2 + i].levelFile);
        EXPECT_EQ(std::string(i == 0 ? "G:1" : i == 1 ? "G 2&" : "PluckyWelo"), got[2 + i].owner);
    }
    EXPECT_EQ("solution s2", ReadFile(root.Full("Solutions/s2.plist")));
    EXPECT_TRUE(Exists(root.Full("Solutions/" + Thumb("s2"))));
    // A first fetch has no stored validators to send.
    EXPECT_FALSE(RequestsTo("/sol/s1.plist")[0].Has("If-None-Match"));

    // The same list again: each solution is fetched a second time with its validators, and no
    // thumbnail is asked for in this round.
    manager->DownloadSolutionList(S("CLASSROOM"), S("L1"), 0, 10, false);
    ASSERT_TRUE(events.WaitFor("SolutionCompleted", 6));
    for (const char* stem : {"s1", "s2", "s3"})
    {
        const std::vector<testsupport::HttpRequest> fetches = RequestsTo(std::string("/sol/") + stem + ".plist");
        ASSERT_EQ(2u, fetches.size());
        EXPECT_EQ("\"e1\"", fetches[1].Header("If-None-Match"));
        EXPECT_EQ("Mon, 14 Dec 2026 10:00:00 GMT", fetches[1].Header("If-Modified-Since"));
        EXPECT_EQ(1u, RequestsTo(std::string("/sol/") + Thumb(stem)).size()) << stem;
    }
}

TEST_F(SolutionListTest, BadRepliesAndElements)
{
    ServeSolution("good");
    // Only the first entry survives, its overflowing stars read as 0; the rest lack player_id,
    // have a space in the name, use ftp, give a numeric player_id, or are no object.
    const std::string bad = "[" + Element("G:1", "99999999999999999999", "good") + "," +
                            "{\"stars\":\"1\",\"url\":\"" + server.Url("/sol/nop") + "\"}," +
                            Element("G:1", "1", "bad name") + "," +
                            "{\"player_id\":\"G:1\",\"stars\":\"1\",\"url\":\"ftp://h/a\"}," +
                            "{\"player_id\":5,\"stars\":\"1\",\"url\":\"" + server.Url("/sol/good") + "\"}," +
                            "\"text\",7,null]";
    server.SetReply("/friends.php", HttpReply::Status(200, bad));
    manager->DownloadSolutionList(S("A"), S("B"), 0, 10, false);
    ASSERT_TRUE(events.WaitFor("SolutionCompleted"));
    std::vector<Event> got = events.Events();
    // Three events: the begin, the list and the one good solution.
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ((std::vector<std::string>{"G:1|Ann|0|" + server.Url("/sol/good")}), got[1].solutions);

    struct Case
    {
        const char* what;
        HttpReply reply;
    };
    // Each reply fails the whole list: a lone object instead of an array, cut-off JSON, a 500
    // status, and a 300 KiB body (300 << 10 = 307200 bytes).
    const Case failing[] = {
        {"an object", HttpReply::Status(200, R"({"player_id":"G:1","stars":"1","url":"http://h/a"})")},
        {"not JSON", HttpReply::Status(200, "[{")},
        {"500", HttpReply::Status(500, "[]")},
        {"over the cap", HttpReply::Big(300 << 10)},
    };
    int failures = 0;
    for (const Case& c : failing)
    {
        SCOPED_TRACE(c.what);
        server.SetReply("/friends.php", c.reply);
        manager->DownloadSolutionList(S("A"), S("B"), 0, 10, false);
        ASSERT_TRUE(events.WaitFor("ListFailed", ++failures));
    }
    // The failed lists started no fetch; good.plist was fetched once, for the first list.
    EXPECT_EQ(1u, RequestsTo("/sol/good.plist").size());
}

// A validator with a control character is neither stored nor sent.
TEST_F(SolutionListTest, UnsafeValidatorIsNotSent)
{
    HttpReply file = HttpReply::Status(200, "solution");
    // A carriage return inside the ETag, and a Last-Modified of 300 characters.
    file.headers.push_back({"ETag", "\"a\rInjected: 1\""});
    file.headers.push_back({"Last-Modified", std::string(300, 'x')});
    server.SetReply("/sol/v1.plist", file);
    server.SetReply("/sol/" + Thumb("v1"), HttpReply::Status(200, JpegText(8, 8)));
    server.SetReply("/friends.php", HttpReply::Status(200, "[" + Element("G:1", "2", "v1") + "]"));
    manager->DownloadSolutionList(S("A"), S("B"), 0, 10, false);
    ASSERT_TRUE(events.WaitFor("SolutionCompleted"));
    // The .cache file beside the solution holds its validators, and the carriage-return ETag must
    // not reach it.
    EXPECT_EQ(std::string::npos, ReadFile(root.Full("Solutions/v1.plist.cache")).find("Injected"));
    manager->DownloadSolutionList(S("A"), S("B"), 0, 10, false);
    ASSERT_TRUE(events.WaitFor("SolutionCompleted", 2));
    const std::vector<testsupport::HttpRequest> fetches = RequestsTo("/sol/v1.plist");
    ASSERT_EQ(2u, fetches.size());
    EXPECT_FALSE(fetches[1].Has("Injected"));
    EXPECT_EQ(std::string::npos, fetches[1].Header("If-None-Match").find("Injected"));
    // The 300-character Last-Modified is not sent either.
    EXPECT_EQ(std::string::npos, fetches[1].Header("If-Modified-Since").find("xxx"));
}

class FeaturedPackTest : public TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        // The stored pack lists old1 and m3 under hash h1, each with level and thumbnail files,
        // and the location is marked visited so a new pack's reset can be seen.
        root.SaveList("Featured", {"old1", "m3"}, "h1");
        for (const char* stem : {"old1", "m3"})
        {
            std::ofstream(root.Full("Featured/" + std::string(stem) + ".plist")) << "level";
            std::ofstream(root.Full("Featured/" + Thumb(stem))) << "jpg";
        }
        std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
        gw::LocationInfoUtils::LoadFromDocs(*list, "Featured");
        std::unique_ptr<gw::LocationState> progress(new gw::LocationState);
        progress->visited = true;
        gw::LocationStateUtils::Save(*progress, *list, 0);
    }

    // A pack reply naming n members m0.. of player "p 1".
    std::string Pack(int n, const std::string& hash = "h2", const std::string& server_ = "")
    {
        // data_server defaults to this server's host and port; any non-empty value, even " ",
        // replaces it.
        const std::string dataServer = server_.empty() ? "127.0.0.1:" + std::to_string(server.port()) : server_;
        std::string levels;
        for (int i = 0; i < n; ++i)
            levels += std::string(i ? "," : "") + "{\"player_id\":\"p 1\",\"uuid\":\"m" + std::to_string(i) + "\"}";
        return "{\"hash\":\"" + hash + "\",\"data_server\":\"" + dataServer + "\",\"levels\":[" + levels + "]}";
    }

    void ServeMembers(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const std::string stem = "m" + std::to_string(i);
            server.SetReply("/p%201/" + stem + ".plist", HttpReply::Status(200, "level " + stem));
            server.SetReply("/p%201/" + Thumb(stem), HttpReply::Status(200, JpegText(8, 8)));
        }
    }

    // Counts the logged requests whose path starts with the six characters "/p%201", that is every
    // member fetch.
    size_t MemberRequests()
    {
        size_t n = 0;
        for (const testsupport::HttpRequest& r : server.Requests())
            n += r.path.compare(0, 6, "/p%201") == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(FeaturedPackTest, NewPackReplacesTheStoredOne)
{
    // Nine members are served, yet only eight are kept, and m8 is never asked for.
    ServeMembers(9);
    server.SetReply("/most-plucky.php", HttpReply::Status(200, Pack(9)));
    const int id = manager->DownloadFeaturedLevelsPack();
    EXPECT_GT(id, 0);
    ASSERT_TRUE(events.WaitFor("PackCompleted"));
    // Deletions of the replaced files are awaited before checking they are gone.
    ASSERT_TRUE(testsupport::TempAppDataRoot::WaitForDeletions());
    std::vector<std::string> names = events.Names();
    // PackBegins, eight MemberCompleted, then PackCompleted: ten events.
    ASSERT_EQ(10u, names.size());
    EXPECT_EQ("PackBegins", names[0]);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ("MemberCompleted", names[i]);
    EXPECT_EQ(id, events.Events().back().id);
    // m3, which the old pack also held, comes first and the others follow in pack order; old1 goes
    // with its thumbnail.
    EXPECT_EQ((std::vector<std::string>{"m3", "m0", "m1", "m2", "m4", "m5", "m6", "m7"}), root.List("Featured"));
    EXPECT_FALSE(Exists(root.Full("Featured/old1.plist")));
    EXPECT_FALSE(Exists(root.Full("Featured/" + Thumb("old1"))));
    EXPECT_EQ("level m5", ReadFile(root.Full("Featured/m5.plist")));
    EXPECT_EQ(0u, RequestsTo("/p%201/m8.plist").size());
    EXPECT_EQ("h2", std::string(manager->GetStoredPackHash().c_str()));
    std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
    gw::LocationInfoUtils::LoadFromDocs(*list, "Featured");
    std::unique_ptr<gw::LocationState> progress(new gw::LocationState);
    gw::LocationStateUtils::Load(*progress, *list, 0);
    // Storing a new pack clears the location's visited flag.
    EXPECT_FALSE(progress->visited);
    // Not busy any more; the same hash is now refused without member requests.
    server.ClearRequests();
    // A later call gets a larger id, and hash h2 now matches the stored one, so the pack fails
    // before any member request.
    EXPECT_GT(manager->DownloadFeaturedLevelsPack(), id);
    ASSERT_TRUE(events.WaitFor("PackFailed"));
    EXPECT_EQ(0u, MemberRequests());
}

TEST_F(FeaturedPackTest, RefusedPacksAndFailingMembers)
{
    const std::string port = std::to_string(server.port());
    struct Case
    {
        const char* what;
        std::string reply;
        size_t memberRequests;
    };
    const Case cases[] = {
        {"seven members", Pack(7), 0},
        {"the stored hash", Pack(8, "h1"), 0},
        {"an array", "[" + Pack(8) + "]", 0},
        {"not JSON", "{\"hash\":", 0},
        {"user info in the server", Pack(8, "h2", "u@127.0.0.1:" + port), 0},
        {"dots in the server path", Pack(8, "h2", "127.0.0.1:" + port + "/../x"), 0},
        {"query in the server", Pack(8, "h2", "127.0.0.1:" + port + "?x"), 0},
        {"no server", Pack(8, "h2", " "), 0},
        {"bad uuid", [this] {
             std::string p = Pack(8);
             // Gives m0 a uuid with a parent-folder component.
             p.replace(p.find("\"m0\""), 4, "\"../m0\"");
             return p;
         }(), 0},
        {"member 4 missing", Pack(8), 9},
        {"member 4 answers 304", Pack(8), 9},
    };
    ServeMembers(8);
    // m4 answers 404 in every case until the last one switches it to 304.
    server.SetReply("/p%201/m4.plist", HttpReply::Status(404));
    int failures = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        // Only the last case changes m4's reply.
        if (std::string(c.what) == "member 4 answers 304")
            server.SetReply("/p%201/m4.plist", HttpReply::Status(304));
        server.SetReply("/most-plucky.php", HttpReply::Status(200, c.reply));
        ASSERT_GT(manager->DownloadFeaturedLevelsPack(), 0);
        ASSERT_TRUE(events.WaitFor("PackFailed", ++failures));
        EXPECT_EQ(c.memberRequests, MemberRequests());
    }
    // Members 0 to 3 of the last pack stay stored; the stored pack is unchanged.
    EXPECT_EQ((std::vector<std::string>{"old1", "m3", "m0", "m1", "m2"}), root.List("Featured"));
    EXPECT_EQ("h1", std::string(manager->GetStoredPackHash().c_str()));
    // Nothing of member 4 was stored after its 304.
    EXPECT_FALSE(Exists(root.Full("Featured/m4.plist")));
    // One failed member for each bad address and for each of member 4's replies.
    const std::vector<std::string> names = events.Names();
    // Counted from the cases: user info, dots, query, no server and bad uuid make five, and member
    // 4's 404 and 304 add two more, giving seven.
    EXPECT_EQ(7, static_cast<int>(std::count(names.begin(), names.end(), "MemberFailed")));
}

TEST_F(FeaturedPackTest, SecondCallWhileBusyIsRefused)
{
    // The pack reply is held 500 ms, so the second call lands while the first runs; -1 marks a
    // refused call.
    HttpReply slow = HttpReply::Status(200, Pack(7));
    slow.delayMs = 500;
    server.SetReply("/most-plucky.php", slow);
    EXPECT_GT(manager->DownloadFeaturedLevelsPack(), 0);
    EXPECT_EQ(-1, manager->DownloadFeaturedLevelsPack());
    ASSERT_TRUE(events.WaitFor("PackFailed"));
    const std::vector<std::string> names = events.Names();
    EXPECT_EQ(1, static_cast<int>(std::count(names.begin(), names.end(), "PackBegins")));
    // Once the first pack has failed, the manager takes a new pack call.
    EXPECT_GT(manager->DownloadFeaturedLevelsPack(), 0);
    ASSERT_TRUE(events.WaitFor("PackFailed", 2));
}

// A delegate that starts another download from within a completion.
class ChainingDelegate : public EventDelegate
{
public:
    SharingManager* manager = nullptr;
    std::string next;

protected:
    // The link is cleared before the chained download starts, so a second completion chains
    // nothing; the base class still records every event.
    void Add(const Event& event) override
    {
        if (event.name == "LevelCompleted" && !next.empty())
        {
            const std::string link = next;
            next.clear();
            manager->DownloadLevel(S(link));
        }
        EventDelegate::Add(event);
    }
};

class DownloadLifetimeTest : public TransferTest
{
};

TEST_F(DownloadLifetimeTest, DelegateStartsADownloadInsideACompletion)
{
    ChainingDelegate chain;
    chain.manager = manager.get();
    chain.next = server.Url("/s/b.plist");
    manager->AddDelegate(&chain, SharingManager::DownloadDelegates);
    for (const char* stem : {"a", "b"})
    {
        server.SetReply(std::string("/s/") + stem + ".plist", HttpReply::Status(200, std::string("level ") + stem));
        server.SetReply("/s/" + Thumb(stem), HttpReply::Status(200, JpegText(8, 8)));
    }
    ASSERT_GT(manager->DownloadLevel(S(server.Url("/s/a.plist"))), 0);
    // Two completions: a, then b, which started from inside a's completion.
    ASSERT_TRUE(chain.WaitFor("LevelCompleted", 2));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), root.List("Downloaded"));
    manager->RemoveDelegate(&chain, SharingManager::DownloadDelegates);
}

TEST_F(DownloadLifetimeTest, ManyOperationsAtOnce)
{
    const int n = 12;
    for (int i = 0; i < n; ++i)
    {
        const std::string stem = "many" + std::to_string(i);
        HttpReply level = HttpReply::Status(200, "level " + stem);
        // Level replies are held 0, 20, 40 or 60 ms by i % 4, so the twelve completions arrive out
        // of order among the twelve lists.
        level.delayMs = 20 * (i % 4);
        server.SetReply("/s/" + stem + ".plist", level);
        server.SetReply("/s/" + Thumb(stem), HttpReply::Status(200, JpegText(8, 8)));
    }
    server.SetReply("/friends.php", HttpReply::Status(200, "[]"));
    for (int i = 0; i < n; ++i)
    {
        manager->DownloadLevel(S(server.Url("/s/many" + std::to_string(i) + ".plist")));
        manager->DownloadSolutionList(S("A"), S("B"), 0, 1, true);
    }
    ASSERT_TRUE(events.WaitFor("LevelCompleted", n));
    ASSERT_TRUE(events.WaitFor("ListCompleted", n));
    EXPECT_EQ(static_cast<size_t>(n), root.List("Downloaded").size());
}

// The pause keeps its length here: replies held back for a minute and a pause
// under way do not hold up the manager's end. The end cancels the transfers:
// it returns while the server still holds every delayed reply.
TEST_F(DownloadLifetimeTest, EndWhileAReplyIsDelayedCancelsInsteadOfWaiting)
{
    // Uses the default pause length, not a shortened test value.
    SharingPause::SetMillisecondsForTests(SharingPause::DefaultMilliseconds);
    const int held = 60000;
    HttpReply slow = HttpReply::Status(200, "level slow");
    slow.delayMs = held;
    server.SetReply("/s/slow.plist", slow);
    HttpReply slowThumb = HttpReply::Status(200, JpegText(8, 8));
    slowThumb.delayMs = held;
    server.SetReply("/s/fast.plist", HttpReply::Status(200, "level fast"));
    server.SetReply("/s/" + Thumb("fast"), slowThumb);
    HttpReply slowList = HttpReply::Status(200, "[]");
    slowList.delayMs = held;
    server.SetReply("/friends.php", slowList);
    manager->DownloadLevel(S(server.Url("/s/slow.plist")));
    manager->DownloadLevel(S(server.Url("/s/fast.plist")));
    manager->DownloadSolutionList(S("A"), S("B"), 0, 1, true);
    // Four requests: both level files, the list, and the thumbnail of fast; every one except
    // fast.plist is held for a minute.
    ASSERT_TRUE(server.WaitForRequests(4)); // the thumbnail of "fast" is under way
    // Destroying the manager ends it, and the checks below show it returned before the server let
    // out any held reply.
    manager.reset();
    // Ended before any held reply went out: nothing waited for one.
    EXPECT_EQ(0u, server.ReleasedDelayedReplyCount());
    EXPECT_TRUE(events.Names().size() == 3u) << events.Names().size(); // the three begins, nothing after
}

} // namespace
