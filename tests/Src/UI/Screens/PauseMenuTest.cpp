// The pause menu of the game screen over the real controller: its events by
// the kind of level, restart, leaving, the sound toggle at its place, and
// the audio button when the settings cannot be saved.

#include "GameScreenShell.h"

#include <support/BundleSprites.h>

#include <GameScreen/AudioSystem.h>
#include <audio/AudioOutput.h>
#include <Simulation/Storage/Settings.h>

#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

// What the bundle's picture of a pause-menu button shows at a point of the
// screen, the picture filling the button (0 when the point is off it).
uint32_t PictureAt(const UI::View& button, const char* sprite, const UIPoint& p)
{
    const testsupport::BundleSprite s = testsupport::BundleSprite::Read(ZO_BUNDLE_DIR, "MENU_MENU_INGAME", sprite);
    const UIPoint at = button.GetAbsolutePosition();
    const int sx = static_cast<int>(p.x - at.x), sy = static_cast<int>(p.y - at.y);
    if (!s.found || sx < 0 || sy < 0 || sx >= s.w || sy >= s.h)
        return 0;
    return s.at(sx, sy);
}

class PauseMenuTest : public test::GameScreenShell
{
protected:
    void OpenMenu()
    {
        Click(View().GetPauseButton());
        ASSERT_EQ(View().GetPauseMenuState(), 0);
    }

    /** The menu button pressed in a level of the list: the game screen is popped back to the list. */
    void LeaveByMenu(int location)
    {
        PlayFirstLevel();
        WaitActive();
        State().locationInfo.index = location;
        OpenMenu();
        Click(View().GetMenuButton());
        StepFor(0.6f);
        EXPECT_EQ(Stack().back(), "LevelSelectionScene");
        EXPECT_EQ(Game()->GetState(), UI::SCENE_STATE_INACTIVE);
    }
};

TEST_F(PauseMenuTest, RestartReportsByKindOfLevelAndShowsTheNameAgain)
{
    PlayFirstLevel();
    WaitActive();
    struct Row
    {
        int location;
        const char* event;
    };
    const Row rows[] = {{0, "Restart Chapter Level"}, {-2, "Restart WoW Level"}, {-1, nullptr}};
    int reported = 0;
    for (const Row& row : rows)
    {
        State().locationInfo.index = row.location;
        OpenMenu();
        EXPECT_TRUE(View().GetDimView().IsVisible()) << row.location;
        Click(View().GetRestartButton());
        reported += row.event != nullptr;
        EXPECT_EQ(Events("Restart Chapter Level") + Events("Restart WoW Level"), reported) << row.location;
        if (row.event)
        {
            EXPECT_GE(Events(row.event), 1) << row.location;
        }
        // The menu closed and the level name fades in again (a chapter level's mode).
        EXPECT_TRUE(View().GetPauseMenuState() == 1 || View().GetPauseMenuState() == 2) << row.location;
        EXPECT_TRUE(View().GetLevelNameLabel().IsVisible()) << row.location;
        EXPECT_EQ(State().world.toolbox.open, 1) << row.location;
        StepFor(0.5f);
        EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp) << row.location;
    }
    EXPECT_EQ(Events("Restart Chapter Level"), 1);
    EXPECT_EQ(Events("Restart WoW Level"), 1);
}

TEST_F(PauseMenuTest, MenuInAFeaturedLevelLeavesWithoutAnEvent)
{
    LeaveByMenu(-1);
    EXPECT_EQ(Events("Menu From Pause Menu") + Events("Menu From WoW Pause Menu"), 0);
}

TEST_F(PauseMenuTest, MenuInADownloadedLevelReportsTheWoWEvent)
{
    LeaveByMenu(-2);
    EXPECT_EQ(Events("Menu From WoW Pause Menu"), 1);
    EXPECT_EQ(Events("Menu From Pause Menu"), 0);
}

TEST_F(PauseMenuTest, TheSoundToggleTouchedAtItsLayoutPlaceSwitchesSoundAndMusic)
{
    PlayFirstLevel();
    WaitActive();
    gw::AudioSystem& audio = *app->getAudioSystem();
    const gw::BackgroundMusic& music = *app->getBackgroundMusic();
    ASSERT_TRUE(gw::SettingsUtils::AudioEnabled(State()));
    ASSERT_NE(audio.output, nullptr);
    ASSERT_NE(music.current, gw::AudioId::None);
    EXPECT_GT(audio.output->getTrackVolume(music.current), 0.f);
    OpenMenu();
    // Drawn at its place in the panel, 30..170 x 590..700 on the screen,
    // below the solutions button, which shows its own colour.
    const std::vector<uint32_t> on = Capture("pause_menu_sound_on.png");
    const UIPoint sound(60, 670), solutions(60, 530);
    const uint32_t soundOn = PictureAt(View().GetAudioButton(), "INGAME_PAUSEMENU_SOUND_ON", sound);
    const uint32_t soundOff = PictureAt(View().GetAudioButton(), "INGAME_PAUSEMENU_SOUND_OFF", sound);
    const uint32_t solutionsPicture = PictureAt(View().GetSolutionsButton(), "INGAME_PAUSEMENU_SOLUTIONS", solutions);
    ASSERT_TRUE(soundOn && soundOff && solutionsPicture);
    ASSERT_FALSE(test::CloseColour(soundOn, soundOff)) << "the two states look alike at the probe";
    EXPECT_TRUE(test::CloseColour(Pixel(on, sound), soundOn)) << std::hex << Pixel(on, sound) << " " << soundOn;
    EXPECT_TRUE(test::CloseColour(Pixel(on, solutions), solutionsPicture))
        << std::hex << Pixel(on, solutions) << " " << solutionsPicture;

    // A touch in the middle of that place: sound and music off, with the
    // button's own sounds heard on the way.
    const int requests = audio.requestCount;
    Click(100, 645);
    EXPECT_GT(audio.requestCount, requests);
    EXPECT_FALSE(gw::SettingsUtils::AudioEnabled(State()));
    EXPECT_TRUE(View().GetAudioButton().IsChecked());
    EXPECT_EQ(audio.volume, 0.f);
    EXPECT_EQ(audio.output->getTrackVolume(music.current), 0.f);
    const std::vector<uint32_t> off = Capture("pause_menu_sound_off.png");
    EXPECT_TRUE(test::CloseColour(Pixel(off, sound), soundOff)) << std::hex << Pixel(off, sound) << " " << soundOff;

    // Touched near its lower right corner, it switches both back on.
    Click(160, 690);
    EXPECT_TRUE(gw::SettingsUtils::AudioEnabled(State()));
    EXPECT_FALSE(View().GetAudioButton().IsChecked());
    EXPECT_EQ(audio.volume, 1.f);
    EXPECT_GT(audio.output->getTrackVolume(music.current), 0.f);
}

TEST_F(PauseMenuTest, AudioButtonKeepsItsChangeWhenTheSettingsCannotBeSaved)
{
    PlayFirstLevel();
    WaitActive();
    OpenMenu();
    gw::Settings& settings = State().settings;
    const bool before = gw::SettingsUtils::AudioEnabled(State());
    // A folder in the settings file's place: the atomic save cannot replace it.
    const fs::path file = fs::path(appData) / gw::SettingsUtils::SettingsFile;
    fs::remove(file);
    fs::create_directories(file / "held");
    Click(View().GetAudioButton());
    EXPECT_EQ(gw::SettingsUtils::AudioEnabled(State()), !before);
    EXPECT_EQ(View().GetAudioButton().IsChecked(), before);
    EXPECT_TRUE(fs::is_directory(file / "held"));
    // The game goes on: the menu still works and the change stays.
    Click(View().GetPauseButton());
    StepFor(0.4f);
    EXPECT_EQ(View().GetPauseMenuState(), 1);
    // With the file writable again the next press saves.
    fs::remove_all(file);
    OpenMenu();
    Click(View().GetAudioButton());
    EXPECT_EQ(gw::SettingsUtils::AudioEnabled(State()), before);
    gw::Settings stored = settings;
    stored.soundEffectsOn = !settings.soundEffectsOn;
    gw::SettingsUtils::Load(stored);
    EXPECT_EQ(stored.soundEffectsOn, settings.soundEffectsOn);
}

} // namespace
