#ifndef TESTS_TOOLS_CONTENTC_LEVELREPLAY_H
#define TESTS_TOOLS_CONTENTC_LEVELREPLAY_H

// The built-in chapters as the content tool built them, and a level played
// with its solution: level and solution copied side by side into the
// application data, loaded through LoadLevel, the set-up captured and
// rebuilt for the run the way the game screen does it when play is pressed,
// then stepped in frames of 1/60 s in the chapter mode until the goal is
// reached or 60 s of game time have passed. The frames are those of the
// simulation harness (the game screen's simulation step); replayLevel is the
// one place to change when the runs go through the game-screen controller.

#include "ContentTestSupport.h"

#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>

#include <Simulation/GameMode.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test
{

/** The folders of the built-in chapters, by chapter number. */
inline const std::vector<std::string>& chapterFolders()
{
    static const std::vector<std::string> folders = {"00_Classroom", "01_Backyard", "02_Room", "03_Treehouse"};
    return folders;
}

/** Where the content tool put the levels' solutions (never the bundle). */
inline fs::path solutionDir()
{
    return fs::path(ZO_SOLUTION_DIR);
}

/** One level of a built-in chapter. */
struct ChapterLevel
{
    int chapter = 0;
    int index = 0;
    std::string name;

    fs::path levelFile() const { return bundleDir() / "Levels" / chapterFolders()[chapter] / (name + ".plist"); }
    fs::path solutionFile() const { return solutionDir() / chapterFolders()[chapter] / (name + "_solution.plist"); }
    std::string label() const { return chapterFolders()[chapter] + "/" + name; }
};

/** The level names of a built chapter list, in play order, read as the game reads them. */
std::vector<std::string> chapterLevelNames(int chapter);

/** Every level of the four chapters, in play order. */
std::vector<ChapterLevel> allChapterLevels();

/** A level file read with the game's reader from a full path; false with the reason when refused. */
bool readLevelFile(const fs::path& file, gw::LevelLayout& layout, std::string* reason = nullptr);

/** What one run of a level with its solution gave. */
struct ReplayResult
{
    bool loaded = false;
    std::string reason;
    int completionFrame = -1;  // 1-based frame after which the goal was reached; -1 never
    int stars = 0;             // collected by then (or at the end)
};

/**
 * Plays the level with its solution for at most 3600 frames of 1/60 s. When
 * given, `adjust` changes the captured set-up (level plus placed pieces)
 * before the run is built from it, and `observe` sees the running state after
 * each frame.
 */
ReplayResult replayLevel(const ChapterLevel& level,
                         const std::function<void(gw::LevelLayout&)>& adjust = nullptr,
                         const std::function<void(const gw::GameState&, int frame)>& observe = nullptr);

/** The items of `solution` that its level does not hold (by handle), by index. */
std::vector<int> placedPieces(const gw::LevelLayout& level, const gw::LevelLayout& solution);

} // namespace test

#endif
