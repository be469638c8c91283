// leveldesign: checks level sources against what makes a chapter level a
// puzzle, while the level is being designed.
//
//   leveldesign --content DIR --bundle DIR [--tries N] [--hand N] [--series WORD] FILE.level...
//
// Each source is read as the content tool reads it (its chapter from its
// folder, "01_Backyard" and so on, and its place from that folder's
// chapter.txt) and played headless; the tool prints, per level:
//   solution   goal, stars and the frame of the goal with the solution
//   itself     whether the level reaches its goal without pieces
//   kind       whether a kind the chapter earns is needed (chapters 1-3)
//   placed     whether a placed piece of such a kind is (not yet asked)
//   pieces     how many placed pieces are needed one by one
//   tray       tray kinds the solution leaves unused (one decoy allowed)
//   nudges     goal and three stars kept with pieces moved a level pixel or
//              turned 2 degrees (goal every time, stars 90 %)
//   layout     the nearest other level source's layout distance, kinds
//              aside (> 0.2 m; nearer ones are named near-twins)
//   play area  balls, goal items, stars, controllers, the goal marker and
//              the solution's pieces seen and touchable at 1024 x 768 and
//              1280 x 800 (not under the pause tab or the play button)
//   random     of N random placements (default 200), those that reach the
//              goal (at most 10 %, all but the first level) and those that
//              win three stars (under 5 %, not asked of a chapter's first
//              four levels)
//   hand       the solution played N times (default 40) by a hand that
//              misses each drop by up to 1.5 cm in x and y and each turn by
//              up to 3 degrees, and N times missing by up to 3 cm and 5
//              degrees: the trials that reach the goal (at least 35 and 25
//              of 40, the content tests' gate), with what went wrong in
//              those that did not
// and "ok" or "FAIL" for each. Random placements and the hand's misses come
// from random series seeded by the level's name, or by the name and WORD:
// series the level was not tuned on, to see whether it forgives any hand
// or only the series it was made on.
// The exit code is 1 when any measure fails,
// 2 when a source cannot be read.
//
// The bundle gives the texts; the content folder the item sizes and the
// other level sources.

#include "HandTrials.h"
#include "LevelMeasures.h"

#include <contentc/Levels.h>
#include <contentc/Source.h>

#include <Simulation/FrameTable.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Storage/GameKeys.h>

#include <WDLocalization.h>
#include <framework/linux/LinuxOSInterface.h>
#include <io/AppDataOutputStream.h>
#include <game/TextGroupSet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const char* const Chapters[] = {"00_Classroom", "01_Backyard", "02_Room", "03_Treehouse"};

int ChapterOf(const fs::path& file)
{
    const std::string folder = file.parent_path().filename().string();
    for (int c = 0; c < 4; ++c)
        if (folder == Chapters[c])
            return c;
    throw std::runtime_error(file.string() + ": not in a chapter folder (00_Classroom ... 03_Treehouse)");
}

// The level's place in its chapter's list, or -1.
int IndexOf(const fs::path& file)
{
    for (const contentc::SourceLine& line : contentc::ReadRecipe(file.parent_path() / "chapter.txt"))
        if (line.words[0] == "levels")
        {
            int index = 0;
            for (size_t i = 1; i < line.words.size(); ++i, ++index)
                if (line.words[i] == file.stem().string())
                    return index;
        }
    return -1;
}

void Read(const fs::path& file, leveldesign::Level& level)
{
    level.chapter = ChapterOf(file);
    level.index = IndexOf(file);
    level.name = file.stem().string();
    contentc::ReadLevel(file, level.chapter, *level.plain, *level.solved);
}

const char* Verdict(bool ok)
{
    return ok ? "ok  " : "FAIL";
}

// The hand's trials at one error: true when they reach the goal as often as
// the gate asks (its share of goals, rounded up, of `trials`).
bool HandLine(leveldesign::Hand& hand, const leveldesign::Level& level, const leveldesign::HandGate& gate, int trials,
              uint64_t seed, const char* what)
{
    const leveldesign::HandOutcomes outcomes = hand.play(level, gate.error, trials, seed);
    const int bar = (gate.goals * trials + gate.trials - 1) / gate.trials;
    const bool ok = outcomes.goals >= bar;
    std::printf("  %s hand      goal in %d of %d trials missing by %s (at least %d)%s\n", Verdict(ok), outcomes.goals,
                trials, what, bar, outcomes.lost.c_str());
    return ok;
}

int Check(const fs::path& content, const std::vector<fs::path>& files, int tries, leveldesign::Hand& hand,
          int handTrials, const std::string& series)
{
    // Every other level source, for the layouts.
    std::vector<std::unique_ptr<leveldesign::Level>> others;
    for (const char* chapter : Chapters)
        for (const fs::path& file : contentc::SortedFiles(content / "levels" / chapter, ".level"))
        {
            std::unique_ptr<leveldesign::Level> level(new leveldesign::Level);
            Read(file, *level);
            others.push_back(std::move(level));
        }

    leveldesign::Player player;
    bool allOk = true;
    for (const fs::path& file : files)
    {
        leveldesign::Level level;
        Read(file, level);
        std::printf("%s/%s (level %d)\n", Chapters[level.chapter], level.name.c_str(), level.index + 1);

        const leveldesign::Outcome run = player.play(*level.solved);
        bool ok = run.threeStars();
        allOk = allOk && ok;
        std::printf("  %s solution  goal %s, %d stars, frame %d\n", Verdict(ok), run.goal ? "yes" : "no", run.stars,
                    run.frame);

        const bool itself = leveldesign::SolvesItself(player, level);
        ok = !itself || (level.chapter == 0 && level.index == 0);
        allOk = allOk && ok;
        std::printf("  %s itself    %s\n", Verdict(ok), itself ? "reaches the goal without pieces" : "no goal");

        if (level.chapter > 0)
        {
            const std::string kind = leveldesign::ChapterKindNeeded(player, level);
            allOk = allOk && kind.empty();
            std::printf("  %s kind      %s\n", Verdict(kind.empty()),
                        kind.empty() ? "a placed piece of a chapter kind is needed" : kind.c_str());
        }

        const int pieces = static_cast<int>(leveldesign::TrayPieces(*level.plain, *level.solved).size());
        const int needed = leveldesign::NeededPieces(player, level);
        std::printf("  info pieces    %d of %d placed pieces needed (half the levels need 2, a fifth 3)\n", needed,
                    pieces);

        const std::vector<int> unused = leveldesign::UnusedTrayKinds(level);
        ok = unused.size() <= 1;
        allOk = allOk && ok;
        std::string names;
        for (const int kind : unused)
            names += std::string(" ") + leveldesign::KindName(kind);
        std::printf("  %s tray      unused:%s\n", Verdict(ok), names.empty() ? " none" : names.c_str());

        const leveldesign::NudgeResult nudges = leveldesign::Nudges(player, level);
        ok = nudges.goalKept == nudges.nudges && nudges.starsKept * 10 >= nudges.nudges * 9;
        allOk = allOk && ok;
        std::printf("  %s nudges    goal %d/%d, three stars %d/%d%s%s\n", Verdict(ok), nudges.goalKept, nudges.nudges,
                    nudges.starsKept, nudges.nudges, nudges.lost.empty() ? "" : "; lost: ", nudges.lost.c_str());

        const std::vector<std::string> faults = leveldesign::PlayAreaFaults(*level.plain, *level.solved);
        allOk = allOk && faults.empty();
        std::printf("  %s play area %s\n", Verdict(faults.empty()),
                    faults.empty() ? "every place to see or touch is clear at both screen shapes" : faults[0].c_str());
        for (size_t i = 1; i < faults.size(); ++i)
            std::printf("                 %s\n", faults[i].c_str());

        double nearest = 1e9;
        std::string nearestName = "none";
        for (const auto& other : others)
            if (!(other->chapter == level.chapter && other->name == level.name))
            {
                const double d = leveldesign::LayoutDistance(*level.plain, *other->plain);
                if (d < nearest)
                {
                    nearest = d;
                    nearestName = std::string(Chapters[other->chapter]) + "/" + other->name;
                }
            }
        ok = nearest > 0.2;
        allOk = allOk && ok;
        std::printf("  %s layout    nearest %s at %.3f m (kinds aside)%s\n", Verdict(ok), nearestName.c_str(), nearest,
                    ok ? "" : ": near-twins");

        if (tries > 0)
        {
            const leveldesign::RandomOutcomes random =
                leveldesign::RandomGoals(player, level, tries,
                                         leveldesign::SeedOf(std::string(Chapters[level.chapter]) + "/" + level.name +
                                                             (series.empty() ? "" : "/" + series)));
            const bool first = level.chapter == 0 && level.index == 0;
            ok = first || random.goals * 10 <= tries;
            allOk = allOk && ok;
            std::printf("  %s random    %d of %d placements reach the goal (at most 10 %%)%s\n", Verdict(ok),
                        random.goals, tries, first ? " (the first level solves itself)" : "");
            const bool exempt = level.index >= 0 && level.index < 4;
            ok = exempt || random.threeStars * 20 < tries;
            allOk = allOk && ok;
            std::printf("  %s random    %d of %d placements win three stars (under 5 %%)%s\n", Verdict(ok),
                        random.threeStars, tries, exempt ? " (a chapter's first four levels are exempt)" : "");
        }

        if (handTrials > 0)
        {
            const uint64_t seed = leveldesign::SeedOf(std::string(Chapters[level.chapter]) + "/" + level.name + "/hand" +
                                                      (series.empty() ? "" : "/" + series));
            ok = HandLine(hand, level, leveldesign::SmallHandGate, handTrials, seed, "1.5 cm and 3 degrees");
            allOk = allOk && ok;
            ok = HandLine(hand, level, leveldesign::LargeHandGate, handTrials, ~seed, "3 cm and 5 degrees");
            allOk = allOk && ok;
        }
        std::fflush(stdout);
    }
    return allOk ? 0 : 1;
}

void InitTemplates(const fs::path& content)
{
    static gw::CountedArrayStorage<gw::Frame, 256> frames;
    std::string error;
    if (!gw::FrameTableUtils::LoadFile((content / "sprites" / "GameItems.frames").string(), frames, error))
        throw std::runtime_error(error);
    if (!gw::PhysicsObjectsUtils::CanInitializeTemplates(frames))
        throw std::runtime_error("the item frames cannot size the items");
    gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(frames);
}

} // namespace

int main(int argc, char** argv)
{
    fs::path content, bundle;
    int tries = 200;
    int handTrials = leveldesign::SmallHandGate.trials;
    std::string series;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (arg == "--bundle" && i + 1 < argc)
            bundle = argv[++i];
        else if (arg == "--tries" && i + 1 < argc)
            tries = std::atoi(argv[++i]);
        else if (arg == "--hand" && i + 1 < argc)
            handTrials = std::atoi(argv[++i]);
        else if (arg == "--series" && i + 1 < argc)
            series = argv[++i];
        else if (!arg.empty() && arg[0] != '-')
            files.push_back(arg);
        else
        {
            std::cerr << "usage: leveldesign --content DIR --bundle DIR [--tries N] [--hand N] [--series WORD] FILE.level...\n";
            return 2;
        }
    }
    if (content.empty() || bundle.empty() || files.empty())
    {
        std::cerr << "usage: leveldesign --content DIR --bundle DIR [--tries N] [--hand N] [--series WORD] FILE.level...\n";
        return 2;
    }
    try
    {
        gw::GameKeys::Setup();
        const std::string texts = contentc::ReadSource(bundle / "Common" / "TEXTS_BASIC.dat");
        UI::Localization::Instance()->InitWithTextGroupSet(
            new game::TextGroupSet("TEXTS_BASIC.dat", texts.data(), static_cast<int>(texts.size())));
        framework::LinuxOSInterface os(nullptr);
        os.setDefaultDataPath(bundle.string().c_str());
        // The game's application object keeps its settings and progress in
        // a folder of the tool's own, gone when it ends.
        char pattern[] = "/tmp/leveldesign_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            throw std::runtime_error("no temporary folder for the application data");
        const fs::path appData = pattern;
        io::AppDataOutputStream::setRootPath(appData.string().c_str());
        int code = 2;
        {
            leveldesign::Hand hand(os);
            InitTemplates(content);
            code = Check(content, files, tries, hand, handTrials, series);
        }
        std::error_code ignored;
        fs::remove_all(appData, ignored);
        delete UI::Localization::Instance();
        return code;
    }
    catch (const std::exception& e)
    {
        std::cerr << "leveldesign: " << e.what() << "\n";
        return 2;
    }
}
