/*
 * Drives level and solution uploads through SharingManager against the loopback server and checks
 * each request as the server would. The checks cover the form part names and their order, the part
 * values, the SHA-1 hash of player, version and title or slug with the upload key, and the
 * enciphered level. UploadTest adds a small picture and a buildable layout to the transfer
 * fixture. Each test waits for the delegate's completion or failure event before reading the
 * server's requests. The last test sends the same uploads through SharingLevelUploader via its
 * gw::LevelUploader interface.
 */
#include "Src/Sharing/TransferTestSupport.h"
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "support/TestTexts.h"
#include "support/WaitUntil.h"

#include <DataDictionary/DataDictionary.h>
#include <Sharing/SharingLevelUploader.h>
#include <Simulation/Version.h>

#include <crypto/SHA1.h>

#include <cstring>

namespace
{

using namespace sharingtest;

std::string ExpectedHash(const std::string& player, const std::string& titleOrSlug, bool withKey)
{
    // E.g. for player G:123 and title Bridge, the hash is the hex SHA-1 of "G:123" + version +
    // "Bridge" + key bytes; withKey false leaves the key out.
    lang::String text = S(player) + gw::Version::Get() + S(titleOrSlug);
    if (withKey)
        text.append(gw::GameParams::UploadKey.data(), gw::GameParams::UploadKey.size());
    return crypto::SHA1().getHashAsHex(text).c_str();
}

class UploadTest : public TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        test::initTestLocalization();
        // One colour for all 8 by 6 pixels. picture.pixels points into this vector, so the vector
        // must stay alive and unresized while picture is in use.
        pixels.assign(8 * 6, 0xFF2060A0u);
        picture.width = 8;
        picture.height = 6;
        picture.pixels = pixels.data();
        // A layout from the level-file tests; its title is Buildable, as the solution case checks.
        level = leveltest::BuildableLayout();
    }

    std::vector<unsigned> pixels;
    gw::ImageData picture;
    std::unique_ptr<gw::LevelLayout> level;
};

// Each upload as the server sees it: the parts in order, the hash it can
// check with the shared key, and the level it can decipher and read.
TEST_F(UploadTest, RequestsAsTheServerChecksThem)
{
    struct Case
    {
        const char* what;
        bool solution;
        bool isPublic;
        const char* player;
        bool keySet;
        const char* sentPlayer;
        std::vector<std::string> parts;
    };
    // Level uploads send nine parts, with public last. Private levels leave public out. Solutions
    // send solution, location_slug, level_slug and score in place of author and public.
    const std::vector<std::string> levelParts = {"title", "player_id", "version", "device_id", "hash",
                                                 "plist", "jpg",       "author",  "public"};
    const std::vector<std::string> privateParts = {"title", "player_id", "version", "device_id",
                                                   "hash",  "plist",     "jpg",     "author"};
    const std::vector<std::string> solutionParts = {"title", "player_id", "version",       "device_id",  "hash",
                                                    "plist", "jpg",       "solution",      "location_slug",
                                                    "level_slug", "score"};
    // A level with no player id is sent as ___unknown___, while a solution's empty player stays
    // empty. The last case zeroes the upload key bytes and expects the hash computed without the
    // key.
    const Case cases[] = {
        {"public level", false, true, "G:123", true, "G:123", levelParts},
        {"private level", false, false, "G:123", true, "G:123", privateParts},
        {"no player id", false, true, "", true, "___unknown___", levelParts},
        {"solution", true, false, "", true, "", solutionParts},
        {"unset upload key", false, true, "G:9", false, "G:9", levelParts},
    };
    // A copy of the key, put back after each upload so that the zeroing lasts only for its own
    // case.
    const lang::Array<char> key = gw::GameParams::UploadKey;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Requests and replies are reset per case, but events accumulate over the whole test,
        // hence the count of earlier completions below.
        server.ClearRequests();
        if (!c.keySet)
            std::memset(gw::GameParams::UploadKey.data(), 0, static_cast<size_t>(key.size()));
        server.SetReply("/goodname.php", testsupport::HttpReply::Status(200, R"({"title":"Bridge","author":"Ann"})"));
        server.SetReply("/upload.php", testsupport::HttpReply::Status(200, R"({"url":"http://share.test/x/a1.plist"})"));
        const char* done = c.solution ? "SolutionUploadCompleted" : "LevelUploadCompleted";
        // Counts this kind's earlier completions so that WaitFor waits for the one this case
        // produces.
        int before = 0;
        for (const std::string& name : events.Names())
            before += name == done ? 1 : 0;
        if (c.solution)
            manager->UploadSolution(picture, *level, "CLASSROOM", "L 3&x", 3, S(c.player));
        else
            manager->UploadLevel(picture, *level, "Bridge", S(c.player), "Ann", c.isPublic);
        ASSERT_TRUE(events.WaitFor(done, before + 1));
        gw::GameParams::UploadKey = key;

        const std::vector<testsupport::HttpRequest> uploads = RequestsTo("/upload.php");
        ASSERT_EQ(1u, uploads.size());
        const testsupport::HttpRequest& up = uploads[0];
        EXPECT_EQ("Plucky Welo", up.Header("User-Agent"));
        EXPECT_EQ(c.parts, up.PartNames());
        EXPECT_EQ(c.sentPlayer, PartValue(up.body, "player_id"));
        EXPECT_EQ("1.0.4", PartValue(up.body, "version")); // the program's version
        // Only the length of device_id is fixed here: 40 characters.
        EXPECT_EQ(40u, PartValue(up.body, "device_id").size());
        // A solution's hash uses its location slug in place of a title.
        EXPECT_EQ(ExpectedHash(c.sentPlayer, c.solution ? "CLASSROOM" : "Bridge", c.keySet),
                  PartValue(up.body, "hash"));
        EXPECT_NE(std::string::npos, PartHeaders(up.body, "plist").find("filename=\"level.plist\""));
        EXPECT_NE(std::string::npos, PartHeaders(up.body, "plist").find("application/octet-stream"));
        EXPECT_NE(std::string::npos, PartHeaders(up.body, "jpg").find("filename=\"file.jpg\""));
        EXPECT_NE(std::string::npos, PartHeaders(up.body, "jpg").find("image/jpeg"));
        // The jpg part must start with FF D8, the JPEG start-of-image marker.
        EXPECT_EQ(0, PartValue(up.body, "jpg").compare(0, 2, "\xFF\xD8"));
        Containers::DataDictionary sent;
        // The plist part is enciphered with the file key; deciphering and parsing it checks the
        // level the server would store.
        ASSERT_TRUE(sent.FromString(S(Decipher(PartValue(up.body, "plist")))));
        // A solution carries the layout's own title, while a level carries the title the name
        // check returned.
        EXPECT_STREQ(c.solution ? "Buildable" : "Bridge", sent.GetValueString("title").c_str());
        if (!c.solution)
        {
            EXPECT_STREQ("Ann", sent.GetValueString("authorName").c_str());
        }
        if (c.solution)
        {
            // Solutions skip the name check and send an empty title. The score and both slugs go
            // across as given, with the space and & unencoded inside the multipart value.
            EXPECT_TRUE(RequestsTo("/goodname.php").empty());
            EXPECT_EQ("", PartValue(up.body, "title"));
            EXPECT_EQ("3", PartValue(up.body, "score"));
            EXPECT_EQ("1", PartValue(up.body, "solution"));
            EXPECT_EQ("L 3&x", PartValue(up.body, "level_slug"));
            EXPECT_EQ("CLASSROOM", PartValue(up.body, "location_slug"));
        }
        else
        {
            const std::vector<testsupport::HttpRequest> checks = RequestsTo("/goodname.php");
            ASSERT_EQ(1u, checks.size());
            EXPECT_EQ((std::vector<std::string>{"title", "player_id", "version", "author", "hash"}),
                      checks[0].PartNames());
            EXPECT_EQ(ExpectedHash(c.sentPlayer, "Bridge", c.keySet), PartValue(checks[0].body, "hash"));
            EXPECT_EQ(c.sentPlayer, PartValue(checks[0].body, "player_id"));
            // public is sent as 1 only for public levels and is absent otherwise.
            EXPECT_EQ(c.isPublic ? "1" : "<absent>", PartValue(up.body, "public"));
            EXPECT_EQ("Ann", PartValue(up.body, "author"));
        }
        // The completion event carries the url from the upload reply.
        const Event last = events.Events().back();
        EXPECT_EQ(done, last.name);
        EXPECT_EQ("http://share.test/x/a1.plist", last.uploadUrl);
    }
}

// The server's names are cut to 19 and 11 bytes, never inside a character,
// and go both into the form and into the level.
TEST_F(UploadTest, AcceptedNamesAreCutOnACharacterBoundary)
{
    const std::string title = "abcdefghijklmnopqr\xC3\xA9xyzab"; // 25 bytes, "é" at bytes 18 and 19
    const std::string author = "Abcdefghijkl";                   // 12 bytes
    ASSERT_EQ(25u, title.size());
    server.SetReply("/goodname.php",
                    testsupport::HttpReply::Status(200, "{\"title\":\"" + title + "\",\"author\":\"" + author + "\"}"));
    server.SetReply("/upload.php", testsupport::HttpReply::Status(200, R"({"url":"http://share.test/p/q.plist"})"));
    manager->UploadLevel(picture, *level, "Long", "G:1", "Me", true);
    ASSERT_TRUE(events.WaitFor("LevelUploadCompleted"));
    const std::vector<testsupport::HttpRequest> uploads = RequestsTo("/upload.php");
    ASSERT_EQ(1u, uploads.size());
    // Cut to 19 bytes, the title would end on the first byte of é, so 18 bytes are kept; the
    // author's 12 ASCII bytes are cut to 11.
    EXPECT_EQ("abcdefghijklmnopqr", PartValue(uploads[0].body, "title"));
    EXPECT_EQ("Abcdefghijk", PartValue(uploads[0].body, "author"));
    // The hash is taken over the cut title, not over the Long title the caller passed.
    EXPECT_EQ(ExpectedHash("G:1", "abcdefghijklmnopqr", true), PartValue(uploads[0].body, "hash"));
    Containers::DataDictionary sent;
    ASSERT_TRUE(sent.FromString(S(Decipher(PartValue(uploads[0].body, "plist")))));
    EXPECT_STREQ("abcdefghijklmnopqr", sent.GetValueString("title").c_str());
    EXPECT_STREQ("Abcdefghijk", sent.GetValueString("authorName").c_str());
    const Event done = events.Events().back();
    EXPECT_EQ("abcdefghijklmnopqr", done.title);
    EXPECT_EQ("Abcdefghijk", done.author);
    // The log holds exactly one begin and one completion for the whole upload.
    EXPECT_EQ((std::vector<std::string>{"LevelUploadBegins", "LevelUploadCompleted"}), events.Names());
}

// A failed name check ends the upload without an upload request; a failed
// upload reports the kind's failure.
TEST_F(UploadTest, FailuresEndInTheKindsFailure)
{
    struct Case
    {
        const char* what;
        bool solution;
        testsupport::HttpReply nameCheck;
        testsupport::HttpReply upload;
        size_t uploads;
    };
    // A name check with no author, a 500 status or a non-JSON body stops before any upload
    // request. An upload reply without url, with a 500 status or with a non-JSON body fails after
    // one request.
    const Case cases[] = {
        {"no author", false, testsupport::HttpReply::Status(200, R"({"title":"T"})"),
         testsupport::HttpReply::Status(200, R"({"url":"http://s/x.plist"})"), 0},
        {"name check 500", false, testsupport::HttpReply::Status(500, R"({"title":"T","author":"A"})"),
         testsupport::HttpReply::Status(200, R"({"url":"http://s/x.plist"})"), 0},
        {"name check not JSON", false, testsupport::HttpReply::Status(200, "title=T"),
         testsupport::HttpReply::Status(200, R"({"url":"http://s/x.plist"})"), 0},
        {"upload without url", false, testsupport::HttpReply::Status(200, R"({"title":"T","author":"A"})"),
         testsupport::HttpReply::Status(200, R"({"link":"http://s/x.plist"})"), 1},
        {"solution 500", true, testsupport::HttpReply::Status(200, "{}"), testsupport::HttpReply::Status(500, "{}"), 1},
        {"solution not JSON", true, testsupport::HttpReply::Status(200, "{}"),
         testsupport::HttpReply::Status(200, "<html>"), 1},
    };
    // Failure counts run across the cases, so each WaitFor asks for one more than the previous
    // case reached.
    int levelFailures = 0;
    int solutionFailures = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        server.SetReply("/goodname.php", c.nameCheck);
        server.SetReply("/upload.php", c.upload);
        if (c.solution)
        {
            manager->UploadSolution(picture, *level, "CLASSROOM", "L1", 2, "G:1");
            ASSERT_TRUE(events.WaitFor("SolutionUploadFailed", ++solutionFailures));
        }
        else
        {
            manager->UploadLevel(picture, *level, "T", "G:1", "A", false);
            ASSERT_TRUE(events.WaitFor("LevelUploadFailed", ++levelFailures));
        }
        EXPECT_EQ(c.uploads, RequestsTo("/upload.php").size());
    }
    // No case may produce a completion event of either kind.
    for (const std::string& name : events.Names())
        EXPECT_EQ(std::string::npos, name.find("Completed")) << name;
}

// Without a delegate the upload still runs; the operations are finished.
TEST_F(UploadTest, RunsWithoutDelegatesAndFinishesItsOperations)
{
    // Only the upload delegates are removed; the same object stays registered for downloads.
    manager->RemoveDelegate(&events, SharingManager::UploadDelegates);
    server.SetReply("/goodname.php", testsupport::HttpReply::Status(200, R"({"title":"T","author":"A"})"));
    server.SetReply("/upload.php", testsupport::HttpReply::Status(200, R"({"url":"http://s/x.plist"})"));
    manager->UploadLevel(picture, *level, "T", "", "A", true);
    // Two requests: the name check and the upload.
    ASSERT_TRUE(server.WaitForRequests(2));
    // Beyond the requests, the running-operation count must drop to zero, so the manager must
    // finish the operations with no delegate to report to.
    EXPECT_TRUE(
        testsupport::WaitUntil([&] { return manager->RunningOperationCount(SharingManager::UploadDelegates) == 0; }));
    // Nothing may be logged, because no upload delegate remains.
    EXPECT_TRUE(events.Names().empty());
}

} // namespace

// The game screen's uploader hands both kinds to the manager and names the
// game service's player.
TEST_F(UploadTest, TheGameScreensUploaderGoesThroughTheManager)
{
    server.SetReply("/upload.php", testsupport::HttpReply::Status(200, R"({"url":"http://share.test/x/a1.plist"})"));
    SharingLevelUploader game(manager.get());
    // The calls go through the base interface, so the test reaches the overrides that a caller
    // holding a gw::LevelUploader reaches.
    gw::LevelUploader* uploader = &game;
    uploader->UploadSolution(picture, *level, "CLASSROOM", "L1", 2, "G:7");
    ASSERT_TRUE(events.WaitFor("SolutionUploadCompleted", 1));
    EXPECT_EQ(1u, RequestsTo("/upload.php").size());

    server.SetReply("/goodname.php", testsupport::HttpReply::Status(200, R"({"title":"Bridge","author":"Ann"})"));
    // The server's requests are not cleared, so the counts below include the solution's upload.
    uploader->UploadLevel(picture, *level, "Bridge", "G:7", "Ann", true);
    ASSERT_TRUE(events.WaitFor("LevelUploadCompleted", 1));
    EXPECT_EQ(1u, RequestsTo("/goodname.php").size());
    // Two uploads in all: the solution's and the level's.
    EXPECT_EQ(2u, RequestsTo("/upload.php").size());
}
