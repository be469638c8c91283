/*
 * Checks that the SharingActivationServices singleton hands a level link and a featured refresh to
 * SharingManager::Instance(), whose download delegates report the outcome. The program's delegate
 * is added before the calls and removed after them, so the fixture's own recorder is expected to
 * hear nothing.
 */
#include "Src/Sharing/TransferTestSupport.h"

#include <Sharing/SharingActivationServices.h>

namespace
{

using namespace sharingtest;
using testsupport::HttpReply;

// The application object's services reach the program's sharing manager:
// a level link is downloaded, the featured pack is asked for.
TEST_F(TransferTest, ActivationServicesDownloadThroughTheProgramsManager)
{
    EventDelegate program;
    SharingManager* shared = SharingManager::Instance();
    shared->AddDelegate(&program, SharingManager::DownloadDelegates);
    server.SetReply("/s/linked.plist", HttpReply::Status(200, "level linked"));
    server.SetReply("/s/" + std::string(SharingNames::ThumbnailFileName("linked").c_str()),
                    HttpReply::Status(200, JpegText(8, 8)));
    // The reply "{}" names no pack, so the refresh is expected to end in PackFailed after a single
    // request.
    server.SetReply("/most-plucky.php", HttpReply::Status(200, "{}"));

    ActivationServices* services = SharingActivationServices::Instance();
    services->downloadLevel(S(server.Url("/s/linked.plist")));
    services->refreshFeaturedLevels();
    EXPECT_TRUE(program.WaitFor("LevelCompleted"));
    EXPECT_TRUE(program.WaitFor("PackFailed"));
    EXPECT_EQ(std::vector<std::string>{"linked"}, root.List("Downloaded"));
    EXPECT_EQ(1u, RequestsTo("/most-plucky.php").size());
    // A refused link starts nothing.
    services->downloadLevel("http://share.test/a/b?c.plist");
    EXPECT_TRUE(program.WaitFor("LevelDownloadError3"));
    shared->RemoveDelegate(&program, SharingManager::DownloadDelegates);
    // Every event went to the program's delegate, none to the fixture's recorder.
    EXPECT_TRUE(events.Names().empty());
}

} // namespace
