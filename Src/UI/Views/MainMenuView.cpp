/*
 * Runs the title screen. Init builds the background, the logo, the play button, a top panel
 * holding a settings slider and a link slider, and two hidden dialogs from the layout, and makes
 * the view the delegate of the buttons, the sliders and the exit dialog. ButtonPressed sends each
 * press to one of four things: play, a setting flip, the credits slide or a link. Update copies
 * the settings into the toggles while a refresh is pending. Hide and AnimationFinished work as a
 * pair: Hide keeps the id of the panel's slide up, and only the end of that id pushes the credits
 * scene.
 */
#include "Views/MainMenuView.h"

#include "Scenes/ComicScene.h"
#include "Scenes/LevelLoadingScene.h"
#include "Views/MenuLinks.h"
#include "Views/ViewSlide.h"
#include "WDResourceProxy.h"
#include "WDScene.h"
#include "WDSceneManager.h"

#include <AppServices/AnalyticsUtils.h>
#include <AppServices/AppServices.h>
#include <DataDictionary/DataDictionary.h>
#include <GameScreen/AudioSystem.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/Settings.h>

#include <framework/App.h>
#include <io/IOException.h>
#include <lang/assert.h>

#include <cstdio>

namespace UI
{

namespace
{

/** Seconds of the panel's slide. */
const float kPanelSlideSeconds = 0.3f;

/** Saves the settings; a failed save keeps the change for this run and says so. */
void SaveSettings(const gw::Settings& settings)
{
    // Only an io::IOException is caught; the setting already changed in the game state stays in
    // effect for this run even when the file is not written.
    try
    {
        gw::SettingsUtils::Save(settings);
    }
    catch (const io::IOException& e)
    {
        std::fprintf(stderr, "Settings not saved: %s\n", e.getMessage().format().c_str());
    }
}

} // namespace

// ButtonPressed uses a row's index both for its analytics event and for LinkAddress, so row 0 must
// stay the trailer and rows 1 and 2 the two social pages in this order.
const MainMenuView::SocialButton MainMenuView::socialButtons[3] = {
    {"LinkSlider/ButtonVideo", "ButtonVideo", "Click Youtube"},
    {"LinkSlider/ButtonFacebook", "ButtonFacebook", "Click Facebook"},
    {"LinkSlider/ButtonTwitter", "ButtonTwitter", "Click Twitter"},
};

std::function<void(View*)>& MainMenuView::FeaturedLevelsCheck()
{
    // A function-local static, created on first use; it stays empty until someone assigns it, and
    // Play tests it before calling.
    static std::function<void(View*)> check;
    return check;
}

MainMenuView::MainMenuView() : _refresh(true), _panelHideAnimation(0), _exitDialog(false) {}

MainMenuView::~MainMenuView()
{
    // The animator holds this view as the delegate of the hide slide, and cancelling here keeps a
    // pending slide from reporting to a destroyed view; when there is no animator, nothing is
    // cancelled.
    if (Animator* animator = Animator::ExistingInstance())
        animator->CancelAnimation(_panelHideAnimation);
}

void MainMenuView::Init(const UIRect& frame)
{
    View::Init(frame);
    // Every part reads its sub-dictionary from this layout or from its "PanelTop" entry, so a
    // missing layout is fatal here.
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("MainMenuScene", "MainMenuView");
    ZO_ASSERT(layout != NULL);

    _background.SetViewName("Background");
    _background.Init(layout);
    _imageLogo.SetViewName("ImageLogo");
    _imageLogo.Init(layout->GetValueDictionaryAtPath("ImageLogo"));
    Containers::DataDictionary* panel = layout->GetValueDictionaryAtPath("PanelTop");
    _panelTop.SetViewName("PanelTop");
    _panelTop.Init(panel);

    struct Entry
    {
        Button* button;
        const char* name;
        const char* path;
    };
    const Entry settings[] = {{&_buttonAutoShare, "ButtonAutoShare", "SettingsSlider/ButtonAutoShare"},
                              {&_buttonAudio, "ButtonAudio", "SettingsSlider/ButtonAudio"},
                              {&_buttonCredits, "ButtonCredits", "SettingsSlider/ButtonCredits"}};
    // Each settings button is named, built and delegated before the slider takes it as a menu
    // button.
    for (const Entry& e : settings)
    {
        e.button->SetViewName(e.name);
        e.button->Init(panel->GetValueDictionaryAtPath(e.path));
        e.button->SetDelegate(this);
    }
    _settingsSlider.SetViewName("SettingsSlider");
    _settingsSlider.Init(panel->GetValueDictionaryAtPath("SettingsSlider"));
    _settingsSlider.SetDelegate(this);
    _settingsSlider.AddMenuButton(_buttonCredits);
    _settingsSlider.AddMenuButton(_buttonAudio);
    _settingsSlider.AddMenuButton(_buttonAutoShare);

    _linkSlider.SetViewName("LinkSlider");
    _linkSlider.Init(panel->GetValueDictionaryAtPath("LinkSlider"));
    _linkSlider.SetDelegate(this);
    // Cleared first so the array holds exactly one button per socialButtons row, index for index;
    // the array's lang::Ptr keeps each button alive while the slider holds only a reference.
    _linkButtons.clear();
    for (const SocialButton& row : socialButtons)
    {
        lang::Ptr<Button> button = new Button;
        _linkButtons.add(button);
        button->SetViewName(row.name);
        button->Init(panel->GetValueDictionaryAtPath(row.path));
        button->SetDelegate(this);
        _linkSlider.AddMenuButton(*button);
    }
    _panelTop.AddSubview(_settingsSlider);
    _panelTop.AddSubview(_linkSlider);

    _buttonPlay.SetViewName("ButtonPlay");
    _buttonPlay.Init(layout->GetValueDictionaryAtPath("ButtonPlay"));
    _buttonPlay.SetDelegate(this);

    _exitDialog.SetViewName("ExitDialog");
    _exitDialog.Init(layout->GetValueDictionaryAtPath("ExitDialog"));
    _exitDialog.SetDelegate(this);
    _exitDialog.SetVisible(false);

    _linkDialog.SetViewName("LinkDialog");
    _linkDialog.Init(layout->GetValueDictionaryAtPath("LinkDialog"));
    // The link dialog gets no delegate, so MessageConfirmed and MessageCanceled come only from the
    // exit dialog.
    _linkDialog.SetVisible(false);

    AddSubview(_background);
    AddSubview(_imageLogo);
    AddSubview(_panelTop);
    AddSubview(_buttonPlay);
    AddSubview(_exitDialog);
    AddSubview(_linkDialog);
    UpdateViewAnchors(true, true);
}

void MainMenuView::Update(float dt)
{
    View::Update(dt);
    gw::GameState* state = gw::AppServices::currentGameState();
    // While the view is hidden or there is no game state, the pending refresh waits for a later
    // update; _refresh is true after construction and after SetRefresh.
    if (!_refresh || !IsVisible() || !state)
        return;
    // Checked means off: autosubmitSolutions true leaves the toggle unchecked, and the same holds
    // for audio.
    _buttonAutoShare.SetChecked(!state->settings.autosubmitSolutions);
    _buttonAudio.SetChecked(!gw::SettingsUtils::AudioEnabled(*state));
    _refresh = false;
}

int MainMenuView::SlidePanel(float y, AnimatorDelegate* delegate)
{
    const UIPoint to(_panelTop.GetFrame().x, y);
    // Returns the animator's id for the slide; Hide keeps it so that AnimationFinished can tell
    // this slide from any other.
    return Animator::Instance()->Animate(&_panelTop, SlideParameters(_panelTop, to, kPanelSlideSeconds), delegate);
}

void MainMenuView::Show(bool)
{
    SetVisible(true);
    SetInteraction(true);
    // No delegate is given, so the slide back down reports to no one and never pushes the credits.
    SlidePanel(0.0f, nullptr);
    _settingsSlider.HideMenu(false);
    _linkSlider.HideMenu(false);
}

void MainMenuView::Hide(bool)
{
    SetInteraction(false);
    const UIRect panel = _panelTop.GetFrame();
    // The target is the panel's height above its current y; for example, a panel at y 0 with
    // height 120 slides to y -120.
    _panelHideAnimation = SlidePanel(panel.y - panel.height, this);
}

void MainMenuView::AnimationFinished(int id)
{
    // Zero is the member's idle value, so a notice with id 0 is ignored; the member is cleared
    // before the push so that a repeated notice pushes nothing.
    if (id == _panelHideAnimation && id != 0)
    {
        _panelHideAnimation = 0;
        SceneManager::Instance()->PushScene("CreditsScene");
    }
}

void MainMenuView::ButtonPressed(int id)
{
    if (id == _buttonPlay.GetID())
    {
        gw::AnalyticsUtils::LogEvent("Press Start");
        Play();
    }
    else if (id == _buttonAutoShare.GetID() || id == _buttonAudio.GetID())
        ChangeSetting(id);
    else if (id == _buttonCredits.GetID())
        Hide(true);
    else
    {
        // A press that matches no button, this loop included, is ignored.
        for (int row = 0; row < _linkButtons.size(); ++row)
        {
            if (_linkButtons[row]->GetID() != id)
                continue;
            gw::AnalyticsUtils::LogEvent(socialButtons[row].event);
            MenuLinks::OpenOrTell(LinkAddress(row), _linkDialog, _linkHandoff);
            return;
        }
    }
}

lang::String MainMenuView::LinkAddress(int row)
{
    // Row 2 and any other index fall to the default case.
    switch (row)
    {
    case 0:
        return MenuLinks::TrailerAddress();
    case 1:
        return MenuLinks::Setting(MenuLinks::FacebookPageKey);
    default:
        return MenuLinks::Setting(MenuLinks::TwitterPageKey);
    }
}

void MainMenuView::ChangeSetting(int id)
{
    gw::GameState* state = gw::AppServices::currentGameState();
    if (!state)
        return;
    if (id == _buttonAutoShare.GetID())
    {
        state->settings.autosubmitSolutions = !state->settings.autosubmitSolutions;
        SaveSettings(state->settings);
        return;
    }
    // on is the new audio state, the opposite of the current one; it is saved before the scene's
    // sound follows it.
    const bool on = !gw::SettingsUtils::AudioEnabled(*state);
    gw::SettingsUtils::SetAudioState(*state, on);
    SaveSettings(state->settings);
    Scene* scene = GetParentScene();
    // Without a parent scene or an audio system, only the saved setting changes.
    gw::AudioSystem* audio = scene ? scene->GetAudioSystem() : nullptr;
    if (!audio)
        return;
    if (on)
        gw::AudioSystemUtils::Unmute(*audio);
    else
        gw::AudioSystemUtils::Mute(*audio);
}

void MainMenuView::Play()
{
    gw::GameState* state = gw::AppServices::currentGameState();
    if (!state)
        return;
    SceneManager* manager = SceneManager::Instance();
    // An unlocked first chapter marks a player who is past the first play.
    if (state->progress.chapters[0].unlocked)
    {
        manager->PushScene("ChapterSelectionScene");
        Scene* chapters = manager->GetScene("ChapterSelectionScene");
        // The check runs after the push, so GetScene can find the chapter selection; it is given
        // null when that scene or its view is missing.
        if (FeaturedLevelsCheck())
            FeaturedLevelsCheck()(chapters ? chapters->FindView("ChapterSelectionView") : nullptr);
        return;
    }
    // The first play goes straight into the first level of the first chapter,
    // with the level and chapter selections below it for the way back.
    gw::LocationInfoUtils::Load(state->locationInfo, 0);
    // The state loads against the info that was just loaded for chapter 0, so the two Load calls
    // must stay in this order.
    gw::LocationStateUtils::Load(state->locationState, state->locationInfo, state->settings.activeProfile);
    if (showChapterComic(ChapterComicType::BEGIN_COMIC))
        manager->InsertScene(1, "LevelLoadingScene");
    else
        manager->PushScene("LevelLoadingScene");
    // The loading location (chapter level 0, empty path) is set only when the scene found under
    // that name is a LevelLoadingScene.
    if (LevelLoadingScene* loading = dynamic_cast<LevelLoadingScene*>(manager->GetScene("LevelLoadingScene")))
        loading->SetLoadingLocation(LevelLoadingScene::LOCATION_CHAPTER_LEVEL, 0, "");
    manager->InsertScene(1, "ChapterSelectionScene");
    manager->InsertScene(2, "LevelSelectionScene");
}

bool MainMenuView::KeyDown(const Event& event)
{
    // The exit dialog is made untouchable while the children see the key, so a visible dialog
    // cannot take the back key itself; its earlier interaction state is restored before the key is
    // handled here.
    const bool dialogInteraction = _exitDialog.IsInteractable();
    _exitDialog.SetInteraction(false);
    const bool taken = View::KeyDown(event);
    _exitDialog.SetInteraction(dialogInteraction);
    if (taken)
        return true;
    if (!IsBackKey(event.key))
        return false;
    // The first back press shows the dialog; a second press while it shows quits.
    if (_exitDialog.IsVisible())
        framework::App::get()->quit(0);
    else
        _exitDialog.SetVisible(true);
    return true;
}

void MainMenuView::MessageConfirmed(int)
{
    std::printf("Quiting app from message box\n");
    // Confirming the exit dialog quits at once without hiding it.
    framework::App::get()->quit(0);
}

void MainMenuView::MessageCanceled(int)
{
    _exitDialog.Hide();
}

} // namespace UI
