// The thumbnail step on a copy of the built bundle: a chapter level that
// cannot be read stops it, naming the level, with the thumbnails of the
// earlier build kept and nothing temporary left behind.

#include "tools/contentc/ContentTestSupport.h"

#include <gtest/gtest.h>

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

} // namespace
