/*
 * Shows the current chapter's levels as tiles on a paged strip and starts the chosen level through
 * the loading scene. Update runs Refresh and RefreshThumbs when their flags are set. Show and Hide
 * run an animation that changes nothing, so touches stay off until it ends. Starting a level sets
 * a flag that makes the next Refresh open the page of the game state's current level.
 */
#include "Views/LevelSelectionView.h"

#include "Scenes/LevelLoadingScene.h"
#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <AppServices/AnalyticsUtils.h>
#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/GameStateUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>

#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>

namespace UI
{

namespace
{

/** The chapter's level count as the tiles can show it. */
int ShownLevelCount(const gw::LocationInfo& info)
{
    // A negative count gives 0, and a count above the tile count gives the tile count.
    return std::max(0, std::min(static_cast<int>(info.count), static_cast<int>(LevelSelectionView::TileCount)));
}

int Status(const gw::LocationState& state, int level)
{
    // Indexes outside the level array read as NoLevel, so LevelToShow's backward scan can look one
    // past the played levels without reading past the array.
    return level >= 0 && level < gw::LocationInfo::MaxLevels ? state.levels[level].status : gw::LevelStatus::NoLevel;
}

} // namespace

LevelSelectionView::LevelSelectionView()
    : _needsRefresh(false), _needsThumbs(false), _showAnimation(0), _hideAnimation(0), _returningFromGame(false)
{
}

LevelSelectionView::~LevelSelectionView()
{
    // Animations that are still running are cancelled so they do not report to a destroyed view;
    // AnimationFinished resets an id to 0 once its animation ends.
    if (Animator* animator = Animator::ExistingInstance())
    {
        for (int32_t id : {_showAnimation, _hideAnimation})
            if (id != 0)
                animator->CancelAnimation(id);
    }
}

void LevelSelectionView::Init(const UIRect& frame)
{
    View::Init(frame);
    SetViewName(GetName());
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("LevelSelectionScene", GetName());
    ZO_ASSERT(layout != nullptr);

    InitListBackground(layout, _background, _backgroundLined, _backgroundSide, _backgroundBinding);

    _title.Init(RequiredEntry(layout, "LabelTitle"));
    _title.SetViewName("LabelTitle");
    _backButton.Init(RequiredEntry(layout, "ButtonBack"));
    _backButton.SetViewName("ButtonBack");
    _backButton.SetDelegate(this);

    _strip.Init(RequiredEntry(layout, "PanelLevelContent"));
    _strip.SetViewName("PanelLevelContent");
    // The content size stays empty until Refresh sizes the strip to its pages.
    _strip.SetContentSize(UISize(0, 0));
    _strip.SetDelegate(this);

    _pages.Init(RequiredEntry(layout, "LevelPages"));
    _pages.SetViewName("LevelPages");
    _pages.SetPageCount(1);
    _pages.SetActivePage(0);
    // The dots take no touches; ScrollViewMoved moves them with the strip.
    _pages.SetInteraction(false);

    LayOutTiles(layout, _tiles, TileCount, _strip, this);

    AddSubview(_background);
    AddSubview(_pages);
    AddSubview(_title);
    AddSubview(_strip);
    AddSubview(_backButton);
    UpdateViewAnchors(true, true);
}

void LevelSelectionView::Update(float dt)
{
    View::Update(dt);
    if (_needsThumbs)
        RefreshThumbs();
    if (_needsRefresh)
        Refresh();
}

int LevelSelectionView::LevelToShow(const gw::LocationInfo& info, const gw::LocationState& state,
                                    bool returningFromGame)
{
    // Example with n = 10: if levels 0 to 2 are played, the forward scan stops at 3; if level 3 is
    // Open it is shown, otherwise the backward scan drops to 2. If level 0 is unplayed the result
    // is 0. Returning from a game uses the current level, and any result is clamped to 0 to n - 1
    // (0 when n is 0).
    const int n = ShownLevelCount(info);
    int index = 0;
    if (returningFromGame)
        index = state.currentLevel;
    else if (gw::LocationStateUtils::IsLevelPlayed(state, 0))
    {
        // The scan ends at the chapter's last level (all played: one past it).
        index = 1;
        while (index < n && gw::LocationStateUtils::IsLevelPlayed(state, index))
            ++index;
        while (index >= 1 && Status(state, index) < gw::LevelStatus::Open)
            --index;
    }
    if (index >= n)
        index = n > 0 ? n - 1 : 0;
    return std::max(index, 0);
}

void LevelSelectionView::Refresh()
{
    _needsRefresh = false;
    gw::GameState& game = AppGameState();
    const gw::LocationInfo& info = game.locationInfo;
    const gw::LocationState& state = game.locationState;
    _title.SetText(lang::String(info.name), lang::String());
    const int n = ShownLevelCount(info);
    for (int i = 0; i < TileCount; ++i)
    {
        LevelSelectorButton& tile = _tiles[i];
        if (i < n)
        {
            const int status = state.levels[i].status;
            // Tiles with a status below Locked are left as they were: not set up, and their
            // visibility is not changed.
            if (status < gw::LevelStatus::Locked)
                continue;
            tile.Setup(LevelSelectorButton::TYPE_CHAPTER_LEVEL, i, state, info);
            tile.SetVisible(true);
            // Locked tiles are shown but take no touches.
            tile.SetInteraction(status >= gw::LevelStatus::Open);
        }
        else
        {
            tile.Setup(LevelSelectorButton::TYPE_EMPTY, -1, state, info);
            tile.SetInteraction(false);
            tile.SetVisible(false);
        }
    }
    // Rounds n / TilesPerPage up, with at least one page; for example, with 6 tiles per page, 13
    // levels give 2 + 1 = 3 pages and 0 levels give 1.
    const int pages = std::max(1, n / TilesPerPage + (n % TilesPerPage != 0 ? 1 : 0));
    const float W = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float H = static_cast<float>(gw::GameParams::NativeScreenHeight);
    // Each page is one native screen wide.
    _strip.SetContentSize(UISize(W * static_cast<float>(pages), H));
    _strip.SetPageSize(UISize(W, H));
    _pages.SetPageCount(pages);
    const int page = LevelToShow(info, state, _returningFromGame) / TilesPerPage;
    _strip.SetActivePage(page, false);
    _pages.SetActivePage(page);
    // The flag holds for one Refresh only; later refreshes page to the first open, unplayed level.
    _returningFromGame = false;
}

void LevelSelectionView::RefreshThumbs()
{
    _needsThumbs = false;
    gw::GameState& game = AppGameState();
    const int n = ShownLevelCount(game.locationInfo);
    for (int i = 0; i < n; ++i)
    {
        // Only tiles of levels that are Open or better get a thumbnail.
        if (game.locationState.levels[i].status >= gw::LevelStatus::Open)
            _tiles[i].SetThumbImage(game.locationInfo.levels[i]);
    }
}

void LevelSelectionView::PurgeThumbs()
{
    // Runs when the screen is left, by back or by starting a level.
    for (LevelSelectorButton& tile : _tiles)
        tile.SetThumbImage(lang::String());
}

void LevelSelectionView::StopPulses()
{
    for (LevelSelectorButton& tile : _tiles)
        tile.StopPulse();
}

int32_t LevelSelectionView::StayInPlace(float duration)
{
    // The target is the view's current state, so nothing moves; the animation only times when
    // AnimationFinished is called. A duration of 0 is used when the change is not animated.
    AnimationParameters target = Animator::Capture(*this);
    target.easing = Interpolator::EASING_LINEAR;
    target.delay = 0.0f;
    target.duration = duration;
    target.repeat = 1;
    return Animator::Instance()->Animate(this, target, this);
}

void LevelSelectionView::Show(bool animated)
{
    // Touches come back only when the show animation finishes.
    SetInteraction(false);
    _strip.Show(false);
    _showAnimation = StayInPlace(animated ? 0.3f : 0.0f);
}

void LevelSelectionView::Hide(bool animated)
{
    SetInteraction(false);
    _strip.Hide(false);
    _hideAnimation = StayInPlace(animated ? 0.3f : 0.0f);
}

void LevelSelectionView::AnimationFinished(int id)
{
    // 0 marks "no animation", so it never matches a stored id.
    if (id == 0)
        return;
    if (id == _showAnimation)
    {
        _showAnimation = 0;
        SetInteraction(true);
    }
    else if (id == _hideAnimation)
        _hideAnimation = 0;
}

void LevelSelectionView::ScrollViewMoved(int id)
{
    if (id == _strip.GetID())
        _pages.SetActivePage(_strip.GetActivePage());
}

void LevelSelectionView::ScrollViewFinishedDecelerating(int)
{
    // Touches come back when the strip comes to rest, after ButtonAboutToBePressed turned them
    // off.
    SetInteraction(true);
}

void LevelSelectionView::ButtonAboutToBePressed(int)
{
    SetInteraction(false);
}

void LevelSelectionView::ButtonPressed(int id)
{
    if (id == _backButton.GetID())
    {
        PurgeThumbs();
        SceneManager::Instance()->PopScene();
        return;
    }
    const int level = TileIndexOf(_tiles, TileCount, id);
    // Only this view's buttons report to it.
    ZO_ASSERT(level >= 0);
    // The status is checked again here, so a tile press on a level below Open starts nothing.
    if (AppGameState().locationState.levels[level].status >= gw::LevelStatus::Open)
        StartLevel(level);
}

void LevelSelectionView::StartLevel(int level)
{
    SceneManager* manager = SceneManager::Instance();
    manager->PushScene("LevelLoadingScene");
    // The loading scene is told which chapter level to load only after it has been pushed and can
    // be found by name.
    if (LevelLoadingScene* loading = dynamic_cast<LevelLoadingScene*>(manager->GetScene("LevelLoadingScene")))
        loading->SetLoadingLocation(LevelLoadingScene::LOCATION_CHAPTER_LEVEL, level, "");
    // Makes the next Refresh open the page of the level the game state holds as current.
    _returningFromGame = true;
    // The level the game state holds now: the chosen one is selected later
    // by the loading screen.
    gw::AnalyticsUtils::Parameters parameters;
    parameters.put("LevelID", gw::GameStateUtils::CurrentLevelID());
    parameters.put("Customer_ID", "zunda");
    gw::AnalyticsUtils::LogEvent("Choose Chapter Level", parameters);
    PurgeThumbs();
}

} // namespace UI
