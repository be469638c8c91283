// The thumbnail step on a copy of the built bundle: a chapter level that
// cannot be read stops it, naming the level, with the thumbnails of the
// earlier build kept and nothing temporary left behind; a level whose ball
// starts above the stage fails it, naming the level and the ball.

#include "tools/contentc/ContentTestSupport.h"
#include "tools/contentc/LevelReplay.h"

#include <support/TestTexts.h>

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameItem.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>

#include <gtest/gtest.h>

#include <memory>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace
{

struct ThumbnailRun
{
    int exitCode = -1;
    std::string errors;
};

ThumbnailRun runThumbnailTool(const test::fs::path& bundle)
{
    const test::fs::path errors = bundle.string() + ".stderr";
    const std::string command =
        std::string(ZO_LEVELTHUMBS) + " --bundle '" + bundle.string() + "' 2> '" + errors.string() + "'";
    const int status = std::system(command.c_str());
    ThumbnailRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = test::readText(errors);
    test::fs::remove(errors);
    return run;
}

TEST(LevelThumbnailTool, AnUnreadableLevelStopsItAndKeepsTheEarlierThumbnails)
{
    test::TempDir dir("thumbnails");
    const test::fs::path bundle = dir.path() / "bundle";
    test::fs::copy(test::bundleDir(), bundle, test::fs::copy_options::recursive);
    const test::fs::path thumbnails = bundle / "LevelThumbnails_175";
    const auto before = test::readTree(thumbnails);
    ASSERT_FALSE(before.empty());

    // The last level of the second chapter: the first chapter's thumbnails
    // are already drawn when the tool reaches it.
    const test::fs::path folder = bundle / "Levels" / "01_Backyard";
    test::fs::path last;
    for (const auto& entry : test::fs::directory_iterator(folder))
        if (entry.path().filename() != "0_Location.plist" && entry.path() > last)
            last = entry.path();
    ASSERT_FALSE(last.empty());
    test::writeText(last, "not a level");

    const ThumbnailRun run = runThumbnailTool(bundle);
    EXPECT_EQ(1, run.exitCode) << run.errors;
    EXPECT_EQ(0u, run.errors.find("levelthumbs: ")) << run.errors;
    EXPECT_NE(std::string::npos, run.errors.find(last.string())) << run.errors;
    EXPECT_TRUE(before == test::readTree(thumbnails));
    for (const auto& entry : test::fs::directory_iterator(bundle))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp-")) << entry.path();
}

TEST(LevelThumbnailTool, ABallStartingAboveTheStageFailsItNamingLevelAndBall)
{
    test::setUpGameKeys();
    test::initTestLocalization();
    test::TempDir dir("thumbnails-left-out");
    const test::fs::path bundle = dir.path() / "bundle";
    test::fs::copy(test::bundleDir(), bundle, test::fs::copy_options::recursive);

    // The first level's tennis ball, lifted above the stage's top (2.12 m).
    const test::fs::path file = bundle / "Levels" / "00_Classroom" / "Drop.plist";
    std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout());
    std::string reason;
    ASSERT_TRUE(test::readLevelFile(file, *layout, &reason)) << reason;
    int ball = -1;
    for (int i = 0; i < layout->itemCount && ball < 0; ++i)
        if (layout->itemInfos[i].type == gw::ItemType::TennisBall)
            ball = i;
    ASSERT_GE(ball, 0);
    layout->itemInfos[ball].center = gw::Vec2{1.7f, 2.4f};
    std::unique_ptr<Containers::DataDictionary> dictionary(gw::LevelLayoutUtils::GetDictionary(*layout));
    lang::Array<unsigned char> cipher;
    dictionary->Encipher(cipher);
    test::writeText(file, std::string(reinterpret_cast<const char*>(cipher.data()), cipher.size()));

    const ThumbnailRun run = runThumbnailTool(bundle);
    EXPECT_EQ(1, run.exitCode) << run.errors;
    EXPECT_EQ(run.errors.rfind("levelthumbs: 00_Classroom/Drop: TennisBall (ball, goal, moving) at (1.70, 2.40) m "
                               "starts outside the thumbnail",
                               0),
              0u)
        << run.errors;
    // One line: every other level shows what matters.
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
}

} // namespace
