#ifndef TESTS_SRC_UI_SCREENS_LAYOUTSTATES_H
#define TESTS_SRC_UI_SCREENS_LAYOUTSTATES_H

// A family of screens as a player goes through them: a table of states,
// each reached from the one before, checked by the layout check in one
// booted game per language and screen size.
//
//   const std::vector<test::LayoutState>& states = ...;
//   test::CheckLayoutStates("menus", states, "de_DE", 1280, 800);
//
// Each family runs in both languages at both screen sizes, one typed suite
// per run (LayoutOfTheMenus/GermanAt1280x800), so that CTest starts each
// booted game in a process of its own:
//
//   template <class Run> class LayoutOfTheMenus : public ::testing::Test {};
//   TYPED_TEST_SUITE(LayoutOfTheMenus, test::LayoutRuns, test::LayoutRunNames);
//   TYPED_TEST(LayoutOfTheMenus, EveryStateFits) { ... TypeParam::language ... }
//
// With ZO_LAYOUT_PICTURES naming a folder, a picture of each state is
// written there (scripts/screens), "<family>/<screen> - <state> - <language>
// - <width>x<height>.png".

#include "LayoutShell.h"

#include <support/LayoutCheck.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test
{

enum LayoutLanguage
{
    LayoutEnglish,
    LayoutGerman
};

/** A language and a screen size the layout families are checked in. */
template <LayoutLanguage Language, int Width, int Height>
struct LayoutRun
{
    static constexpr int width = Width;
    static constexpr int height = Height;
    static std::string language() { return Language == LayoutEnglish ? "en_EN" : "de_DE"; }
    static std::string name()
    {
        return std::string(Language == LayoutEnglish ? "English" : "German") + "At" + std::to_string(Width) + "x" +
               std::to_string(Height);
    }
};

/** Both languages at the 4:3 screen of 1024 x 768 and the 16:10 one of 1280 x 800. */
using LayoutRuns = ::testing::Types<LayoutRun<LayoutEnglish, 1024, 768>, LayoutRun<LayoutEnglish, 1280, 800>,
                                    LayoutRun<LayoutGerman, 1024, 768>, LayoutRun<LayoutGerman, 1280, 800>>;

/** A typed suite's name for its run: "EnglishAt1024x768". */
struct LayoutRunNames
{
    template <class Run>
    static std::string GetName(int)
    {
        return Run::name();
    }
};

/** One state of a screen: how to reach it from the state before, and the books or tiles it shows. */
struct LayoutState
{
    std::string screen;
    std::string state;
    std::function<void(LayoutShell&)> reach;
    /** The views that must each show their own picture; none when empty. */
    std::function<std::vector<UI::View*>(LayoutShell&)> tiles;
    /** The view to check when it is not the top scene's (a view shown over every scene); the top scene's when empty. */
    std::function<UI::View*(LayoutShell&)> root;
};

/** The picture file of a state: its names with spaces and punctuation made safe for a file name. */
inline std::string LayoutPictureName(const std::string& screen, const std::string& state, const std::string& language,
                                     int width, int height)
{
    std::string file = screen + " - " + state + " - " + language + " - " + std::to_string(width) + "x" +
                       std::to_string(height);
    for (char& c : file)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '.'))
            c = '_';
    return file + ".png";
}

/**
 * Boots the game in the language at the screen size (to the menus, or to
 * the splash for a family that begins there), reaches each state in turn
 * and checks it; each state's faults are one failure naming it.
 */
inline void CheckLayoutStates(const std::string& family, const std::vector<LayoutState>& states,
                              const std::string& language, int width, int height,
                              LayoutShell::Boot boot = LayoutShell::BOOT_TO_MENU)
{
    LayoutShell shell(language, {}, width, height, boot);
    ASSERT_TRUE(shell.ok());
    const char* pictures = std::getenv("ZO_LAYOUT_PICTURES");
    std::string folder;
    if (pictures && *pictures)
    {
        folder = std::string(pictures) + "/" + family;
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    for (const LayoutState& s : states)
    {
        SCOPED_TRACE(s.screen + ", " + s.state);
        s.reach(shell);
        if (::testing::Test::HasFatalFailure())
            return;
        UI::Scene* top = shell.top();
        UI::View* root = s.root ? s.root(shell) : top ? top->GetView() : nullptr;
        ASSERT_TRUE(root) << s.screen << ", " << s.state << ": nothing on the screen to check";
        testsupport::LayoutCheck check({s.screen, s.state, language + " " + std::to_string(width) + "x" +
                                                                std::to_string(height)},
                                       width, height);
        const std::vector<UI::View*> tiles = s.tiles ? s.tiles(shell) : std::vector<UI::View*>();
        const std::vector<std::string> faults = check.Run(*root, tiles, [&] { return shell.capture(); });
        EXPECT_TRUE(faults.empty()) << testsupport::LayoutCheck::Report(faults);
        if (!folder.empty())
        {
            shell.capture();
            const std::string file = folder + "/" + LayoutPictureName(s.screen, s.state, language, width, height);
            EXPECT_TRUE(shell.saveCapture(file)) << file;
        }
    }
}

} // namespace test

#endif
