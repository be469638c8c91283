/*
 * The results view shown after a level is won. Init builds the result panel from the view's
 * "GameScene" settings, then the solution panel. Show starts a copy of the hero image flying from
 * the level-complete point; Update drives it through the key animation and then calls ShowPanels,
 * which fades the panels in and starts the star animations. The Animator reports back through
 * AnimationStarted and AnimationFinished, which reveal each filled star and, after the last one,
 * call ShowButtons to pop the buttons in and slide the solution panel out. ButtonPressed routes
 * presses to menu, retry, forward or the solution panel, and Hide undoes all of it.
 */
#include "Views/LevelCompletedView.h"

#include "Scenes/ChapterCompleteScene.h"
#include "Scenes/ChapterSelectionScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/LevelLoadingScene.h"
#include "Scenes/LevelSelectionScene.h"
#include "WDResourceProxy.h"
#include "WDScene.h"
#include "WDSceneManager.h"

#include <AppServices/AnalyticsUtils.h>
#include <AppServices/AppServices.h>
#include <DataDictionary/DataDictionary.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameScreenController.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/GameStateUtils.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/GameProgress.h>

#include <io/IOException.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace UI
{

namespace
{

const gw::GameScreenTransitionsUtils::ValueAnimKey WELOANIMATION[] = {{1.0f, 0.46f, 0.46f}, {0.3f, 0.46f, 1.0f}};

const int kStarSounds[3] = {68, 69, 70};

AnimationParameters KeepWithScale(const View& view, float scale, float delay, float duration)
{
    AnimationParameters p;
    p.frame = view.GetFrame();
    p.angle = view.GetAngle();
    p.alpha = view.GetAlpha();
    p.scale = scale;
    p.pivot = view.GetPivot();
    p.easing = Interpolator::EASING_LINEAR;
    p.delay = delay;
    p.duration = duration;
    p.repeat = 1;
    return p;
}

bool g_heroFactorsSet = false;
float g_heroSx = 0.0f;
float g_heroSy = 0.0f;

} // namespace

// _solutionListRequest starts at -1 before any list is requested; the star and slide ids use 0 for
// "no animation running".
LevelCompletedView::LevelCompletedView()
    : _solutionsReady(false), _levelImproved(false), _starAnimations{0, 0, 0}, _panelSlide(0), _loginErrorDialog(true),
      _lockedDialog(true),
      _shareDisabled(false), _controller(nullptr),
      _heroAnimation(gw::GameScreenTransitionsUtils::ValueAnim{WELOANIMATION, 0, 0.0f, 2}), _heroAnimating(false), _starCount(0),
      _solutionListRequest(-1), _loginRequested(false), _downloadDelegate(false), _uploadDelegate(false), _observing(false)
{
}

// Observer and delegates go first, so no download callback can add a record after ClearRecords at
// the end has freed them.
LevelCompletedView::~LevelCompletedView()
{
    if (_observing)
        gw::GameCenter::Instance()->RemoveObserver(this);
    // Each waits for a callback under way: none comes after these.
    SetDownloadDelegate(false);
    SetUploadDelegate(false);
    // The star and slide animations were started with this view as delegate, so any still running
    // are cancelled here.
    if (Animator* animator = Animator::ExistingInstance())
    {
        for (int id : _starAnimations)
            if (id != 0)
                animator->CancelAnimation(id);
        if (_panelSlide != 0)
            animator->CancelAnimation(_panelSlide);
    }
    ClearRecords();
}

void LevelCompletedView::Init(const UIRect& frame)
{
    View::Init(frame);
    ClearSubviews();
    // The layout is looked up by this view's name in the "GameScene" settings; the panel entries
    // below are read from its "PanelResult" dictionary.
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("GameScene", GetName());
    ZO_ASSERT(layout != NULL);
    Containers::DataDictionary* panel = layout->GetValueDictionaryAtPath("PanelResult");
    ZO_ASSERT(panel != NULL);

    _resultPanel.SetViewName("PanelResult");
    _resultPanel.Init(panel);
    _resultPanel.ClearSubviews();
    _panelBackground.SetViewName("PanelBackground");
    _panelBackground.Init(panel->GetValueDictionaryAtPath("PanelBackground"));
    _panelBackground.ClearSubviews();
    _panelHero.SetViewName("ImageResultWelo2");
    _panelHero.Init(panel->GetValueDictionaryAtPath("ResultWelo"));

    // The panel background is set to 0.9 of the hero image width, and the result panel keeps its
    // layout ratio to it: a 600-wide result panel over a 500-wide background is ratio 1.2, so a
    // 400-wide hero gives a 360 background and a 432 result panel.
    const float heroWidth = _panelHero.GetImageSize().width;
    const float layoutRatio = _panelBackground.GetFrame().width > 0.0f
                                  ? _resultPanel.GetFrame().width / _panelBackground.GetFrame().width
                                  : 1.0f;
    _panelBackground.SetSize(UISize(0.9f * heroWidth, _panelBackground.GetFrame().height));
    _resultPanel.SetSize(UISize(0.9f * heroWidth * layoutRatio, _resultPanel.GetFrame().height));
    // Only a hero whose pivot is at the origin makes the result panel pivot on this view's centre.
    if (_panelHero.GetPivot().x == 0.0f && _panelHero.GetPivot().y == 0.0f)
        _resultPanel.SetPivot(GetCenter());

    _backgroundBottom.SetViewName("ImageBackgroundBottom");
    _backgroundBottom.Init(panel->GetValueDictionaryAtPath("ImageBackgroundBottom"));
    _backgroundBottom.SetSize(UISize(_panelBackground.GetFrame().width, _backgroundBottom.GetFrame().height));
    _panelBackground.AddSubview(_backgroundBottom);
    _panelBackground.AddSubview(_panelHero);

    // The flying hero is a second image from the same "ResultWelo" entry, pivoted on its middle so
    // scaling grows it about its centre; it starts at the 0.46 scale and invisible until Show.
    _flyingHero.SetViewName("ImageResultWelo");
    _flyingHero.Init(panel->GetValueDictionaryAtPath("ResultWelo"));
    _flyingHero.SetPivot(UIPoint(_flyingHero.GetFrame().width * 0.5f, _flyingHero.GetFrame().height * 0.5f));
    _flyingHero.SetScale(0.46f);
    _flyingHero.SetAlpha(0.0f);
    _flyingHero.SetViewAnchor(UIAnchor(), UIAnchor(), lang::String(), lang::String());
    _flyingHero.SetInteraction(false);
    AddSubview(_flyingHero);
    // Resetting the key animation here lets Show start it from its first key each time.
    _heroAnimation = gw::GameScreenTransitionsUtils::ValueAnim{WELOANIMATION, 0, 0.0f, 2};
    _heroAnimating = false;

    struct Entry
    {
        Button* button;
        const char* name;
    };
    // Every button gets its frame from the entry of the same name and reports presses to
    // ButtonPressed.
    const Entry buttons[] = {{&_buttonMenu, "ButtonMenu"},       {&_buttonMenuWoW, "ButtonMenuWoW"},
                             {&_buttonRetry, "ButtonRetry"},     {&_buttonRetryWoW, "ButtonRetryWoW"},
                             {&_buttonForward, "ButtonForward"}, {&_buttonShare, "ButtonShare"}};
    for (const Entry& e : buttons)
    {
        e.button->SetViewName(e.name);
        e.button->Init(panel->GetValueDictionaryAtPath(e.name));
        e.button->SetDelegate(this);
    }
    // Share stays hidden until ShowSolutions decides whether it is offered.
    _buttonShare.SetVisible(false);
    struct Label
    {
        LabelView* label;
        const char* name;
    };
    const Label labels[] = {{&_labelShare, "LabelShare"},
                            {&_labelSharingSolution, "LabelSharingSolution"},
                            {&_labelSharingSolutionCompleted, "LabelSharingSolutionCompleted"}};
    // The share labels start hidden; the sharing code shows them as an upload progresses.
    for (const Label& l : labels)
    {
        l.label->SetViewName(l.name);
        l.label->Init(panel->GetValueDictionaryAtPath(l.name));
        l.label->SetVisible(false);
    }
    const char* const emptyNames[3] = {"OneEmpty", "TwoEmpty", "ThreeEmpty"};
    const char* const starNames[3] = {"One", "Two", "Three"};
    for (int k = 0; k < 3; ++k)
    {
        _emptyStars[k].SetViewName(emptyNames[k]);
        _emptyStars[k].Init(panel->GetValueDictionaryAtPath(lang::String("Stars/") + emptyNames[k]));
        _stars[k].SetViewName(starNames[k]);
        _stars[k].Init(panel->GetValueDictionaryAtPath(lang::String("Stars/") + starNames[k]));
    }
    _bestResult.SetViewName("ImageBestResult");
    _bestResult.Init(panel->GetValueDictionaryAtPath("ImageBestResult"));

    _resultPanel.AddSubview(_panelBackground);
    for (Button* b : {&_buttonMenu, &_buttonMenuWoW, &_buttonRetry, &_buttonRetryWoW,
                      static_cast<Button*>(&_buttonForward), &_buttonShare})
        _resultPanel.AddSubview(*b);
    for (LabelView* l : {&_labelShare, &_labelSharingSolution, &_labelSharingSolutionCompleted})
        _resultPanel.AddSubview(*l);
    for (ImageView* v : {&_emptyStars[0], &_emptyStars[1], &_emptyStars[2], &_stars[0], &_stars[2], &_stars[1],
                         &_bestResult})
        _resultPanel.AddSubview(*v);
    AddSubview(_resultPanel);

    // The solution panel reads its own entries from the same layout and adds itself as a subview
    // after the result panel.
    InitSolutionPanel(layout);

    UpdateViewAnchors(true, true);
    // Positions are recorded after the anchors are applied. With a 1024-wide screen and a 300-wide
    // solution panel, the panel hides at x 1024, just past the right edge, and shows at x 724 with
    // its right edge on the screen edge.
    _resultPanelPosition = _resultPanel.GetPosition();
    const float w = static_cast<float>(gw::GameParams::NativeScreenWidth);
    _panelHiddenPosition = UIPoint(w, 0.0f);
    _panelShownPosition = UIPoint(w - _solutionPanel.GetFrame().width, 0.0f);
    _solutionPanel.SetPosition(_panelHiddenPosition);
}

// A missing game state or a negative location index counts as outside the chapters, which selects
// the WoW buttons and hides forward and the solution panel.
bool LevelCompletedView::InChapter() const
{
    gw::GameState* state = gw::AppServices::currentGameState();
    return state && state->locationInfo.index >= 0;
}

// Show resets the view to its pre-animation state; the panels stay transparent until the hero has
// landed.
void LevelCompletedView::Show(bool)
{
    SetVisible(true);
    SetInteraction(true);
    _bestResult.SetVisible(false);
    HideButtons();
    _panelBackground.SetAlpha(0.0f);
    _backgroundBottom.SetAlpha(0.0f);
    _resultPanel.SetAlpha(0.0f);

    // Without a controller the start point is (0, 0), which maps to the left edge at height y0.
    const math::float2 p = _controller ? _controller->getLevelCompletePos() : math::float2(0.0f, 0.0f);
    const float w = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float y0 = std::floor(gw::GameParams::NativeScreenHeight * 0.8307292f);
    // The scale factors are computed on the first Show only and kept in file-level variables
    // shared by every instance of this view.
    if (!g_heroFactorsSet)
    {
        g_heroSx = w * 0.29325512f;
        g_heroSy = y0 * 0.47067907f;
        g_heroFactorsSet = true;
    }
    // The level-complete point is scaled into screen space with y flipped: a larger p.y places the
    // hero higher, above y0.
    _heroStartCentre = UIPoint(p.x * g_heroSx, y0 - p.y * g_heroSy);
    _flyingHero.SetScale(0.46f);
    _flyingHero.SetAlpha(1.0f);
    _flyingHero.SetCenter(_heroStartCentre);
    _heroStartPosition = _flyingHero.GetPosition();
    const UIRect frame = GetFrame();
    // The hero lands at the frame's horizontal middle, a quarter of the way down, but never less
    // than half its own height below the top: a 768-high frame at y 0 with a 300-high hero gives
    // max(150, 192) = 192.
    const UIPoint target(frame.x + frame.width * 0.5f,
                         frame.y + std::max(_flyingHero.GetFrame().height * 0.5f, frame.height * 0.25f));
    _heroDelta = UIPoint(target.x - _heroStartCentre.x, target.y - _heroStartCentre.y);
    _heroAnimation.keyIndex = 0;
    _heroAnimation.time = 0.0f;
    _heroAnimating = true;
}

// Update reaches the hero animation only when it is running and the view is visible.
void LevelCompletedView::Update(float dt)
{
    View::Update(dt);
    // Downloaded solutions are turned into tiles before the visibility check, so they are applied
    // even while the view is hidden or the hero has finished.
    if (_solutionsReady)
        UpdateSolutions();
    if (!IsVisible() || !_heroAnimating)
        return;
    if (_heroAnimation.keyIndex < _heroAnimation.keyCount)
    {
        const float s = gw::GameScreenTransitionsUtils::ValueAnimator(dt, _heroAnimation);
        _flyingHero.SetScale(s);
        // t maps the scale onto the flight path: scale 0.46 gives t 0 (start point) and scale 1.0
        // gives 0.54 × 1.8518519 ≈ 1 (the target), so the hero grows as it travels.
        const float t = (s - 0.46f) * 1.8518519f;
        _flyingHero.SetPosition(
            UIPoint(_heroStartPosition.x + t * _heroDelta.x, _heroStartPosition.y + t * _heroDelta.y));
    }
    else
    {
        // Clearing the flag first makes ShowPanels run once per Show.
        _heroAnimating = false;
        _flyingHero.SetAlpha(0.0f);
        ShowPanels();
    }
}

void LevelCompletedView::ShowPanels()
{
    _panelBackground.SetAlpha(1.0f);
    _backgroundBottom.SetAlpha(1.0f);
    _resultPanel.SetAlpha(1.0f);
    // Records left from an earlier result are dropped before this result's panel is filled.
    ClearRecords();
    _labelSharingSolution.SetVisible(false);
    _labelSharingSolutionCompleted.SetVisible(false);
    gw::GameState* state = gw::AppServices::currentGameState();
    _starCount = state ? state->goalState.stars : 0;
    ShowStars(_starCount);
    // Outside the chapters nothing below applies: no forward button, no solution panel, no chapter
    // rewards.
    if (!InChapter())
    {
        _buttonForward.SetVisible(false);
        _solutionPanel.SetVisible(false);
        return;
    }
    // Rewards are granted only when this play improved the level and every level of the chapter is
    // now completed.
    if (_levelImproved && state &&
        gw::LocationStateUtils::GetCompletedLevelsCount(state->locationInfo, state->locationState) ==
            state->locationInfo.count)
        ApplyChapterRewards();
}

void LevelCompletedView::ApplyChapterRewards()
{
    // Dereferenced without a check: the only caller, ShowPanels, has already checked that the
    // state exists.
    gw::GameState& state = *gw::AppServices::currentGameState();
    // allStars is true when the chapter's stars add up to its maximum, which unlocks the full set
    // of items.
    const bool allStars = gw::LocationStateUtils::GetStarCount(state.locationInfo, state.locationState) ==
                          gw::LocationInfoUtils::GetMaxStarCount(state.locationInfo);
    // New locations are checked before the items are unlocked and saved.
    gw::GameProgressUtils::CheckForNewLocationUnlocks(state.progress);
    try
    {
        gw::GameProgressUtils::UnlockItems(state.progress, state.settings.activeProfile, state.locationInfo.index,
                                           allStars);
    }
    catch (const io::IOException& e)
    {
        // The rewards stay unlocked for this run; the atomic save kept the old file.
        std::fprintf(stderr, "Progress not saved: %s\n", e.getMessage().format().c_str());
    }
}

void LevelCompletedView::ShowStars(int n)
{
    _bestResult.SetVisible(false);
    for (int k = 0; k < 3; ++k)
    {
        _emptyStars[k].SetVisible(true);
        _stars[k].SetVisible(false);
    }
    // With no stars, or a count above three, no star animates, so the buttons are shown at once
    // instead of from AnimationFinished.
    if (n <= 0 || n > 3)
    {
        ShowButtons();
        return;
    }
    for (int k = 0; k < n; ++k)
    {
        ImageView& star = _stars[k];
        // Each filled star starts 1.2 times larger, moved so its enlarged frame stays centred on
        // its layout frame, then shrinks back to that frame.
        star.SetScale(1.2f);
        const UIRect layoutFrame = star.GetFrame();
        const UIRect real = star.GetRealFrame();
        star.SetPosition(UIPoint(layoutFrame.x + (layoutFrame.width - real.width) * 0.5f,
                                 layoutFrame.y + (layoutFrame.height - real.height) * 0.5f));
        // Delays of 0.4, 0.8 and 1.2 seconds for stars one to three, each lasting 0.1 seconds.
        AnimationParameters p = KeepWithScale(star, 1.0f, 0.4f * (k + 1), 0.1f);
        p.frame = layoutFrame;
        _starAnimations[k] = Animator::Instance()->Animate(&star, p, this);
    }
}

// AnimationStarted swaps the empty star for the filled one, so each filled star appears only once
// its animation starts after the delay, and it plays that star's sound through the scene's audio
// system when there is one.
void LevelCompletedView::AnimationStarted(int id)
{
    for (int k = 0; k < 3; ++k)
        if (id != 0 && id == _starAnimations[k])
        {
            _emptyStars[k].SetVisible(false);
            _stars[k].SetVisible(true);
            Scene* scene = GetParentScene();
            if (gw::AudioSystem* audio = scene ? scene->GetAudioSystem() : nullptr)
                gw::SoundSystemUtils::Play(kStarSounds[k], 0.5f, gw::Vec2{0.0f, 0.0f}, *audio);
        }
}

// Id 0 means "none" and must not match a cleared star or slide id.
void LevelCompletedView::AnimationFinished(int id)
{
    if (id == 0)
        return;
    if (id == _panelSlide)
        _panelSlide = 0;
    for (int k = 0; k < 3; ++k)
        if (id == _starAnimations[k])
        {
            _starAnimations[k] = 0;
            // The best-result badge waits for the third star, so it appears only when three stars
            // were earned and the level improved.
            if (k == 2 && _levelImproved)
                _bestResult.SetVisible(true);
            // The buttons follow the last animated star: with two stars the finish of the second
            // one (k 1) shows them.
            if (k + 1 == std::min(_starCount, 3))
                ShowButtons();
        }
}

// PopIn runs the same 1.2-to-1.0 shrink as the stars, over 0.1 seconds; with no delegate, its id
// is not tracked.
void LevelCompletedView::PopIn(Button& button)
{
    button.SetVisible(true);
    button.SetScale(1.2f);
    Animator::Instance()->Animate(&button, KeepWithScale(button, 1.0f, 0.0f, 0.1f), nullptr);
}

// Forward is enabled when the next level is playable, when the chapter is fully completed, or on
// the chapter's last level when the next chapter is unlocked.
bool LevelCompletedView::CanGoForward()
{
    gw::GameState* state = gw::AppServices::currentGameState();
    if (!state)
        return false;
    const gw::LocationInfo& info = state->locationInfo;
    const gw::LocationState& progress = state->locationState;
    if (gw::LocationStateUtils::CanPlayNextLevel(info, progress))
        return true;
    if (gw::LocationStateUtils::GetCompletedLevelsCount(info, progress) == info.count)
        return true;
    const int next = info.index + 1;
    // The next chapter index is looked up only within 0 to 3.
    return progress.currentLevel == info.count - 1 && next <= 3 && next >= 0 &&
           state->progress.chapters[next].unlocked;
}

void LevelCompletedView::ShowButtons()
{
    if (!InChapter())
    {
        PopIn(_buttonMenuWoW);
        PopIn(_buttonRetryWoW);
    }
    else
    {
        PopIn(_buttonMenu);
        PopIn(_buttonRetry);
        // Forward's state decides what a press does in ButtonPressed: disabled opens the locked
        // dialog, normal moves on.
        _buttonForward.SetState(CanGoForward() ? Button::BUTTON_STATE_NORMAL : Button::BUTTON_STATE_DISABLED);
        // Greyed, it still takes a press: that says why.
        _buttonForward.SetInteraction(true);
        PopIn(_buttonForward);
        // The panel slides in only when the game centre is available; it starts hidden at the
        // right edge.
        if (gw::GameCenter::Instance()->IsAvailable())
        {
            _solutionPanel.SetPosition(_panelHiddenPosition);
            _solutionPanel.SetVisible(true);
            // Capture keeps the panel's current values, so only its position animates, after 0.5
            // seconds over 0.3 seconds.
            AnimationParameters p = Animator::Capture(_solutionPanel);
            p.frame.x = _panelShownPosition.x;
            p.frame.y = _panelShownPosition.y;
            p.easing = Interpolator::EASING_EASE_IN;
            p.delay = 0.5f;
            p.duration = 0.3f;
            p.repeat = 1;
            // A slide still running is cancelled so that two slides never move the panel at once.
            if (_panelSlide != 0)
                Animator::Instance()->CancelAnimation(_panelSlide);
            _panelSlide = Animator::Instance()->Animate(&_solutionPanel, p, this);
        }
    }
    // Outside the chapters the panel stays hidden, so nothing of it is seen.
    ShowPanelContents();
}

// HideButtons puts everything back where Init left it, including the result panel's recorded
// position.
void LevelCompletedView::HideButtons()
{
    _buttonShare.SetVisible(false);
    _labelShare.SetVisible(false);
    if (_panelSlide != 0)
    {
        Animator::Instance()->CancelAnimation(_panelSlide);
        _panelSlide = 0;
    }
    _solutionPanel.SetVisible(false);
    _solutionPanel.SetPosition(_panelHiddenPosition);
    for (Button* b : {&_buttonMenu, &_buttonMenuWoW, static_cast<Button*>(&_buttonForward), &_buttonRetry,
                      &_buttonRetryWoW})
        b->SetVisible(false);
    _resultPanel.SetPosition(_resultPanelPosition);
}

// The download delegate is removed before the records are cleared, so no list arriving in between
// refills them.
void LevelCompletedView::Hide(bool)
{
    SetDownloadDelegate(false);
    ClearRecords();
    SetVisible(false);
    _labelSharingSolution.SetVisible(false);
    _labelSharingSolutionCompleted.SetVisible(false);
    HideButtons();
    _bestResult.SetVisible(false);
    for (ImageView& star : _stars)
        star.SetVisible(false);
    ResetSolutionTiles();
}

// While the hero flies, or before the menu button is shown, every key is taken as handled so
// nothing reaches the views below.
bool LevelCompletedView::KeyDown(const Event& event)
{
    if (View::KeyDown(event))
        return true;
    if (_heroAnimating)
        return true;
    Button& menu = InChapter() ? _buttonMenu : _buttonMenuWoW;
    if (!menu.IsVisible())
        return true;
    // Back presses whichever menu button this mode shows.
    if (IsBackKey(event.key))
    {
        ButtonPressed(menu.GetID());
        return true;
    }
    return false;
}

void LevelCompletedView::ButtonPressed(int id)
{
    gw::GameState* state = gw::AppServices::currentGameState();
    const lang::String levelId = gw::GameStateUtils::CurrentLevelID();
    GameScene* scene = dynamic_cast<GameScene*>(GetParentScene());
    if (id == _buttonMenu.GetID())
    {
        gw::AnalyticsUtils::LogEvent("Menu from Result Screen", "LevelID", levelId);
        // The chapter-complete screen, when it is shown, replaces popping back to the menus.
        if (showChapterComplete())
            return;
        ResetSolutionTiles();
        SceneManager::Instance()->PopScene();
    }
    else if (id == _buttonMenuWoW.GetID())
        SceneManager::Instance()->PopScene();
    else if (id == _buttonRetry.GetID() || id == _buttonRetryWoW.GetID())
    {
        gw::AnalyticsUtils::Parameters parameters;
        parameters.put("LevelID", levelId);
        // The star count is sent as text, 0 without a game state.
        parameters.put("Stars", lang::Format("{0}", state ? state->goalState.stars : 0).format());
        gw::AnalyticsUtils::LogEvent(id == _buttonRetry.GetID() ? "Continue Chapter Level" : "Continue WoW Level",
                                     parameters);
        // The replay is started before this view hides itself.
        if (scene)
            scene->ReplayLevel();
        Hide(true);
    }
    else if (id == _buttonForward.GetID() && _buttonForward.GetState() == Button::BUTTON_STATE_DISABLED)
        ShowWhyLocked();
    else if (id == _buttonForward.GetID())
    {
        gw::AnalyticsUtils::Parameters parameters;
        parameters.put("LevelID", levelId);
        parameters.put("Customer_ID", "zunda");
        gw::AnalyticsUtils::LogEvent("Next Chapter Level", parameters);
        ForwardPressed();
    }
    else
        SolutionPanelPressed(id);
}

// Only the message changes: the last-level message from the chapter's last level on, the
// next-level message before it.
void LevelCompletedView::ShowWhyLocked()
{
    gw::GameState* state = gw::AppServices::currentGameState();
    if (!state)
        return;
    // The last level of a chapter goes on once every level of it is solved;
    // before that the next four levels open when three of these four are.
    const gw::LocationInfo& info = state->locationInfo;
    const bool last = state->locationState.currentLevel >= info.count - 1;
    _lockedDialog.SetMessage(last ? "RESULTS_LOCKED_LAST_LEVEL" : "RESULTS_LOCKED_NEXT_LEVEL");
    _lockedDialog.Show();
}

// ForwardPressed either leaves the chapter after its last level or starts the next level; when
// neither applies, nothing happens.
void LevelCompletedView::ForwardPressed()
{
    if (showChapterComplete())
        return;
    gw::GameState* state = gw::AppServices::currentGameState();
    if (!state)
        return;
    SceneManager* manager = SceneManager::Instance();
    // After the chapter's last level the game returns to the menus through the loading scene
    // rather than playing on.
    if (state->locationState.currentLevel == state->locationInfo.count - 1)
    {
        ResetSolutionTiles();
        manager->RemoveScene("LevelSelectionScene");
        if (LevelSelectionScene* levels = dynamic_cast<LevelSelectionScene*>(manager->GetScene("LevelSelectionScene")))
            levels->SetReturningFromGame(false);
        LevelLoadingScene* loading = dynamic_cast<LevelLoadingScene*>(manager->GetScene("LevelLoadingScene"));
        // The loading scene is pushed only when it is absent or idle; an absent one is pushed
        // without being given a location.
        if (!loading || loading->GetLoadingLocation() == LevelLoadingScene::LOCATION_NONE)
        {
            manager->PushScene("LevelLoadingScene");
            if (loading)
                loading->SetLoadingLocation(LevelLoadingScene::LOCATION_BACK_TO_MENUS, -1, std::string());
        }
        // The chapter selection is updated so it can show the chapter just finished.
        if (ChapterSelectionScene* chapters = dynamic_cast<ChapterSelectionScene*>(manager->GetScene("ChapterSelectionScene")))
            chapters->UpdateChapterPosition();
        return;
    }
    // Playing on needs the next level to be playable, a stricter test than CanGoForward's.
    if (gw::LocationStateUtils::CanPlayNextLevel(state->locationInfo, state->locationState))
    {
        if (GameScene* scene = dynamic_cast<GameScene*>(GetParentScene()))
            scene->PlayNextLevel();
        Hide(true);
    }
}

} // namespace UI
