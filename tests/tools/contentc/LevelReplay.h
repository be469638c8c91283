#ifndef TESTS_TOOLS_CONTENTC_LEVELREPLAY_H
#define TESTS_TOOLS_CONTENTC_LEVELREPLAY_H

// The built-in chapters as the content tool built them, and a level played
// with its solution: level and solution copied side by side into the
// application data, loaded through LoadLevel, the set-up captured and
// played by the game-screen controller in the chapter mode, world drawing
// off: the simulation switched on in set-up, then frames of 1/60 s until the
// level is completed or 60 s of game time have passed.

#include "ContentTestSupport.h"

#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/TestTexts.h>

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

/**
 * Registers a stand-in game scene, with its play button, in the running
 * application's scene manager (which deletes it with the application): the
 * first level's tutorial hand points at that button.
 */
void registerGameScene();

/** What one run of a level with its solution gave. */
struct ReplayResult
{
    bool loaded = false;
    std::string reason;
    int completionFrame = -1;  // 1-based frame of the run after which the level was completed; -1 never
    int stars = 0;             // collected by then (or at the end)
    int status = 0;            // the level's status in the chapter progress by then
};

/**
 * Plays the level with its solution for at most 3600 frames of 1/60 s after
 * play is pressed. When given, `adjust` changes the loaded set-up (level plus
 * placed pieces) before the game screen starts it, and `observe` sees the
 * game state after each frame of the run.
 */
ReplayResult replayLevel(const ChapterLevel& level,
                         const std::function<void(gw::LevelLayout&)>& adjust = nullptr,
                         const std::function<void(const gw::GameState&, int frame)>& observe = nullptr);

/** The items of `solution` that its level does not hold (by handle), by index. */
std::vector<int> placedPieces(const gw::LevelLayout& level, const gw::LevelLayout& solution);

} // namespace test

#endif
