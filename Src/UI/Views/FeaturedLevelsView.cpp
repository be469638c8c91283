/*
 * Lists the featured pack as eight level tiles, each with a keep button, and copies kept levels
 * into the downloaded levels. Refresh reloads the view's own copies of both lists and rebuilds the
 * tiles. Refresh runs when the view becomes visible, or at the next Update after a pack arrives
 * and sets _refreshPending. Sharing-manager callbacks never touch views directly: Post hands each
 * change to the main thread through _handoff. Keeping and opening read or write stored lists only
 * inside WithStorageLock, so they see the lists as stored rather than the view's copies.
 */
#include "Views/FeaturedLevelsView.h"

#include "Scenes/LevelLoadingScene.h"
#include "Views/ScreenSupport.h"
#include "Views/SharedLevelLists.h"
#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <AppServices/AnalyticsUtils.h>
#include <DataDictionary/DataDictionary.h>
#include <Sharing/SharingManager.h>
#include <Sharing/SharingNames.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/GameStateUtils.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/ThumbnailUtils.h>

#include <framework/TaskQueue.h>
#include <io/AppData.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace UI
{

namespace
{

/** "<folder>/<level>.plist". */
lang::String LevelFile(const char* folder, const char* level)
{
    return gw::SerializationUtils::AllocPathFromDocs(folder, lang::String(level) + ".plist");
}

/** "<folder>/<level>_<edge>.jpg", the edge capped as the sharing manager stores it. */
lang::String ThumbnailFile(const char* folder, const char* level)
{
    return gw::SerializationUtils::AllocPathFromDocs(folder, SharingNames::ThumbnailFileName(level));
}

/** What became of a keep. */
enum KeepOutcome
{
    Kept,
    AlreadyKept,
    NoRoom,
    NotCopied
};

/**
 * Copies a featured level (and its thumbnail when there is one) into the
 * downloaded levels and appends it to their list, against the list as
 * stored now. Call under the storage lock.
 */
KeepOutcome CopyIntoDownloaded(const char* level)
{
    // The list is read from storage rather than taken from the view's _downloaded copy, because a
    // download may have changed it since the last Refresh.
    std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
    gw::LocationInfoUtils::LoadFromDocs(*list, gw::AppConfig::DownloadedDir);
    if (gw::LocationInfoUtils::GetLevelIndex(*list, level) >= 0)
        return AlreadyKept;
    // With MaxKeptLevels at 95, a list of 95 still takes a keep and becomes 96; a list of 96 gets
    // NoRoom.
    if (list->count > FeaturedLevelsView::MaxKeptLevels)
        return NoRoom;
    const lang::String levelFile = LevelFile(gw::AppConfig::DownloadedDir, level);
    if (!io::AppData::Copy(LevelFile(gw::AppConfig::FeaturedDir, level), levelFile))
        return NotCopied;
    // Without its thumbnail the level is still kept: its tile shows the default picture.
    const lang::String thumbnail = ThumbnailFile(gw::AppConfig::DownloadedDir, level);
    const bool withThumbnail = io::AppData::Copy(ThumbnailFile(gw::AppConfig::FeaturedDir, level), thumbnail);
    // The level is in the list only when both the add and the save succeed; otherwise the files
    // copied above are removed.
    if (gw::LocationInfoUtils::AddLevel(*list, level) &&
        SaveOrLog("the downloaded levels",
                  [&list] { gw::LocationInfoUtils::Save(*list, gw::AppConfig::DownloadedDir); }))
        return Kept;
    // The list is as it was: the copies it does not name go again.
    io::AppData::Delete(levelFile);
    if (withThumbnail)
        io::AppData::Delete(thumbnail);
    return NotCopied;
}

} // namespace

// The two dialogs are built with true, as the credits view's link dialog is.
FeaturedLevelsView::FeaturedLevelsView()
    : _refreshPending(false), _storageFull(true), _downloadFailed(true), _spinAnimation(0)
{
}

FeaturedLevelsView::~FeaturedLevelsView()
{
    // The manager outlives the screens: no callback may reach a view that is gone.
    SharingManager::Instance()->RemoveDelegate(this, SharingManager::DownloadDelegates);
    // The spin is cancelled only while an animator still exists, so teardown after the animator is
    // gone skips it.
    if (_spinAnimation != 0 && Animator::ExistingInstance())
        Animator::ExistingInstance()->CancelAnimation(_spinAnimation);
}

void FeaturedLevelsView::Init(const UIRect& frame)
{
    View::Init(frame);
    SetViewName(GetName());
    // Registration comes first, so a pack download started by the first Refresh already reports to
    // this view.
    SharingManager::Instance()->AddDelegate(this, SharingManager::DownloadDelegates);
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("FeaturedLevelsScene", GetName());
    ZO_ASSERT(layout != nullptr);

    InitListBackground(layout, _background, _backgroundLined, _backgroundSide, _backgroundBinding);
    InitNamed(_title, layout, "LabelTitle");
    InitNamed(_backButton, layout, "ButtonBack");
    _backButton.SetDelegate(this);
    InitNamed(_panel, layout, "PanelLevelContent");
    // The panel has no content until Refresh gives it the screen's width and height, with at least
    // one tile shown.
    _panel.SetContentSize(UISize(0, 0));
    _panel.SetDelegate(this);
    // A factor of zero keeps the panel from stretching past its edges.
    _panel.SetMaxRubberbandFactor(0.0f);
    InitNamed(_indicator, layout, "DownloadingIndicator");
    _indicator.SetVisible(false);
    InitNamed(_storageFull, layout, "ErrorLevelStorageFull");
    _storageFull.SetDelegate(this);
    InitNamed(_parsingError, layout, "ErrorParsingLevel");
    _parsingError.SetDelegate(this);
    InitNamed(_downloadFailed, layout, "DownloadFailed");
    _downloadFailed.SetDelegate(this);

    LayOutTiles(layout, _tiles, TileCount, _panel, this);
    Containers::DataDictionary* keepEntry = RequiredEntry(layout, "DownloadFeaturedLevelButton");
    // This is half the edge of a level thumbnail, used to place each keep button against its
    // tile's thumbnail.
    const float thumbHalf = static_cast<float>(ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail)) * 0.5f;
    for (int i = 0; i < TileCount; ++i)
    {
        Button& keep = _keepButtons[i];
        keep.Init(keepEntry);
        keep.SetViewName(lang::Format("CornerButton_{0}", i).format());
        keep.SetDelegate(this);
        const UIRect tile = _tiles[i].GetFrame();
        const UIPoint tileHalf = _tiles[i].GetCenter();
        const UIPoint half = keep.GetCenter();
        // The button's x is the tile's left edge plus tileHalf.x plus the half thumbnail, pulled
        // back by 1.25 of the button's own half-width. Its y is half the button's half-height
        // above the tile's top, so the button overlaps the tile's upper edge.
        keep.SetPosition(UIPoint(tile.x + tileHalf.x + thumbHalf - 1.25f * half.x, tile.y - 0.5f * half.y));
    }
    // Keep buttons are children of the panel, so they scroll with the tiles.
    for (Button& keep : _keepButtons)
        _panel.AddSubview(keep);

    AddSubview(_background);
    AddSubview(_title);
    AddSubview(_panel);
    AddSubview(_backButton);
    AddSubview(_indicator);
    AddSubview(_storageFull);
    AddSubview(_parsingError);
    AddSubview(_downloadFailed);
    UpdateViewAnchors(true, true);

    AnimationParameters spin = Animator::Capture(_indicator);
    // One full turn clockwise every two seconds at constant speed.
    spin.angle = -2.0f * static_cast<float>(M_PI);
    spin.easing = Interpolator::EASING_LINEAR;
    spin.delay = 0.0f;
    spin.duration = 2.0f;
    spin.repeat = 0;
    _spinAnimation = Animator::Instance()->Animate(&_indicator, spin, nullptr);

    // Dialogs start hidden, since each was just initialised from the layout.
    HideDialogs();
}

void FeaturedLevelsView::Update(float dt)
{
    View::Update(dt);
    // A pending refresh waits while the view is hidden; Show runs it instead.
    if (_refreshPending && IsVisible())
        Refresh();
}

void FeaturedLevelsView::HideDialogs()
{
    _storageFull.Hide();
    _parsingError.Hide();
    _downloadFailed.Hide();
}

int FeaturedLevelsView::ShownCount() const
{
    // Tiles show all or nothing. Seven stored featured levels show 0 tiles; eight or twelve show
    // 8.
    return _featured.count < TileCount ? 0 : static_cast<int>(TileCount);
}

void FeaturedLevelsView::Refresh()
{
    _refreshPending = false;
    // Both lists and their states are replaced here, so every tile and keep button below reflects
    // storage as it is now.
    LoadSharedLevelLists(_downloaded, _downloadedState, _featured, _featuredState, true);
    // An incomplete pack shows no tiles; the manager runs one pack download at a time.
    if (_featured.count < TileCount)
        SharingManager::Instance()->DownloadFeaturedLevelsPack();
    const int n = ShownCount();
    for (int i = 0; i < TileCount; ++i)
    {
        LevelSelectorButton& tile = _tiles[i];
        Button& keep = _keepButtons[i];
        const bool shown = i < n;
        if (shown)
        {
            tile.Setup(LevelSelectorButton::TYPE_DOWNLOADED_LEVEL, i, _featuredState, _featured);
            tile.SetThumbImage(ThumbnailFile(gw::AppConfig::FeaturedDir, _featured.levels[i]));
            const bool kept = gw::LocationInfoUtils::GetLevelIndex(_downloaded, _featured.levels[i]) >= 0;
            // A level that is already downloaded has its keep button disabled, which KeepLevel's
            // assertion relies on.
            keep.SetState(kept ? Button::BUTTON_STATE_DISABLED : Button::BUTTON_STATE_NORMAL);
        }
        tile.SetVisible(shown);
        // Hidden tiles also take no touches, though ButtonPressed still checks ShownCount.
        tile.SetInteraction(shown);
        keep.SetVisible(shown);
    }
    const float W = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float H = static_cast<float>(gw::GameParams::NativeScreenHeight);
    _panel.SetContentSize(UISize(n > 0 ? W : 0.0f, H));
    // Re-applies the current page without animation, against the content size just set.
    _panel.SetActivePage(_panel.GetActivePage(), false);
}

void FeaturedLevelsView::ShowParsingError()
{
    _parsingError.Report();
}

void FeaturedLevelsView::Show(bool animated)
{
    const bool wasVisible = IsVisible();
    HideDialogs();
    _parsingError.Restore();
    _panel.Show(animated);
    // A view shown again while already visible rebuilds only if a pack arrived meanwhile.
    if (!wasVisible || _refreshPending)
        Refresh();
    SetVisible(true);
    SetInteraction(true);
}

void FeaturedLevelsView::Hide(bool animated)
{
    _panel.Hide(animated);
    SetInteraction(false);
    HideDialogs();
}

void FeaturedLevelsView::OpenLevel(int index)
{
    // Opening makes the game state's current list the featured list, which the tiles were built
    // from.
    gw::GameState& game = AppGameState();
    const int profile = game.settings.activeProfile;
    SharingManager::Instance()->WithStorageLock([&game, profile] {
        gw::LocationInfoUtils::LoadFromDocs(game.locationInfo, gw::AppConfig::FeaturedDir);
        gw::LocationStateUtils::Load(game.locationState, game.locationInfo, profile);
    });
    // An index of -1 leaves no level chosen until StartLevelLoading picks one.
    game.locationInfo.index = -1;
    // A new pack may have come since the tiles were set up: they follow it first.
    if (index >= game.locationInfo.count)
    {
        Refresh();
        return;
    }
    if (!StartLevelLoading(LevelLoadingScene::LOCATION_FEATURED_LEVEL, index, lang::String()))
        return;
    gw::AnalyticsUtils::LogEvent("Choose WoW Level", "LevelID", gw::GameStateUtils::CurrentLevelID());
    for (LevelSelectorButton& tile : _tiles)
        tile.SetThumbImage(lang::String());
}

void FeaturedLevelsView::KeepLevel(int index)
{
    // Only a level that is not among the downloaded ones has its button enabled.
    ZO_ASSERT(index < _featured.count && gw::LocationInfoUtils::GetLevelIndex(_downloaded, _featured.levels[index]) < 0);
    // This check uses the view's copy to answer at once; CopyIntoDownloaded repeats it against
    // storage under the lock.
    if (_downloaded.count > MaxKeptLevels)
    {
        _storageFull.Show();
        return;
    }
    const char* level = _featured.levels[index];
    KeepOutcome outcome = NotCopied;
    // The copy runs under the lock, so a pack download cannot rewrite the lists in the middle of
    // it.
    SharingManager::Instance()->WithStorageLock([&outcome, level] { outcome = CopyIntoDownloaded(level); });
    switch (outcome)
    {
    case NoRoom:
        // A download filled the list since the last rebuild.
        Refresh();
        _storageFull.Show();
        break;
    case NotCopied:
        _downloadFailed.Show();
        break;
    case Kept:
    case AlreadyKept:
        // The rebuild disables the keep button, including when another path kept the level first.
        Refresh();
        break;
    }
}

void FeaturedLevelsView::ButtonPressed(int id)
{
    if (id == _backButton.GetID())
    {
        SceneManager::Instance()->PopScene();
        return;
    }
    const int tile = TileIndexOf(_tiles, TileCount, id);
    if (tile >= 0)
    {
        // A press on a tile beyond ShownCount is ignored.
        if (tile < ShownCount())
            OpenLevel(tile);
        return;
    }
    for (int i = 0; i < TileCount; ++i)
    {
        if (_keepButtons[i].GetID() == id)
        {
            if (i < ShownCount())
                KeepLevel(i);
            return;
        }
    }
    // Only this view's buttons report to it.
    ZO_ASSERT(false);
}

void FeaturedLevelsView::Post(void (FeaturedLevelsView::*change)())
{
    // Posting a member pointer lets every sharing callback share one path: the change runs later
    // on the main thread, or not at all once _handoff is gone.
    _handoff.Post([this, change] { (this->*change)(); });
}

void FeaturedLevelsView::ShowIndicator()
{
    _indicator.SetVisible(true);
}

void FeaturedLevelsView::PackArrived()
{
    // The rebuild is asked for here, on the main thread, so the tiles never
    // show the new pack while the indicator still spins.
    _refreshPending = true;
    // The indicator stops and the dialogs close at once; the tiles follow at the next visible
    // Update.
    _indicator.SetVisible(false);
    HideDialogs();
}

void FeaturedLevelsView::PackFailed()
{
    _indicator.SetVisible(false);
    // With a full pack already stored the failure stays silent, and the old tiles remain usable.
    if (_featured.count < TileCount)
        _downloadFailed.Show();
}

void FeaturedLevelsView::FeaturedLevelsPackDownloadBegins()
{
    Post(&FeaturedLevelsView::ShowIndicator);
}

// Each finished level of a pack keeps the indicator showing while the rest download.
void FeaturedLevelsView::FeaturedLevelDownloadCompleted(const DownloadOperation*)
{
    Post(&FeaturedLevelsView::ShowIndicator);
}

void FeaturedLevelsView::FeaturedLevelsPackDownloadCompleted(const DownloadOperation*)
{
    Post(&FeaturedLevelsView::PackArrived);
}

void FeaturedLevelsView::FeaturedLevelsPackDownloadFailed(const DownloadOperation*)
{
    Post(&FeaturedLevelsView::PackFailed);
}

void FeaturedLevelsView::MessageConfirmed(int)
{
    // Any dialog's confirm or cancel closes every dialog, the parsing error included.
    _parsingError.Dismiss();
    HideDialogs();
}

void FeaturedLevelsView::MessageCanceled(int)
{
    _parsingError.Dismiss();
    HideDialogs();
}

} // namespace UI
