/*
 * The downloaded-levels screen: it builds the list parts, web button and dialogs from the layout,
 * fills the tiles from the game state's list reloaded from the downloaded-levels folder, and
 * routes presses to open, delete or the web site. Show joins the sharing manager's download
 * delegates and Hide or the destructor leaves them, keeping _listening in step. Download notices
 * come from other threads and post their dialog changes through the handoff, which apply only if
 * _listening still holds when they run. A delete removes the level's files, edits and saves the
 * list under the storage lock, then refreshes.
 */
#include "Views/ZorizOvIrozezorirView.h"

#include "Scenes/LevelLoadingScene.h"
#include "Views/MenuLinks.h"
#include "Views/ScreenSupport.h"
#include "Views/SharedLevelLists.h"
#include "WDResourceProxy.h"

#include <AppServices/AnalyticsUtils.h>
#include <DataDictionary/DataDictionary.h>
#include <Sharing/SharingManager.h>
#include <Sharing/SharingNames.h>
#include <Simulation/GameState.h>
#include <Simulation/GameStateUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/SerializationUtils.h>

#include <framework/TaskQueue.h>
#include <io/AppData.h>
#include <lang/assert.h>

#include <memory>
#include <utility>

namespace UI
{

namespace
{

/** A downloaded level's file path without extension. */
lang::String DownloadedLevelPath(const char* name)
{
    // The returned path has no extension, so DeleteLevel appends ".plist" for the level file and
    // derives the thumbnail name from the same path.
    return gw::SerializationUtils::AllocDownloadedFilePath(name);
}

/** The thumbnail the download stored beside the level: "<path>_<edge>.jpg", the edge at most 175. */
lang::String DownloadedThumbnailPath(const lang::String& path)
{
    return SharingNames::ThumbnailFileName(path);
}

} // namespace

ZorizOvIrozezorirView::ZorizOvIrozezorirView()
    : _listening(false), _failed(true), _exists(true),
      _storageFull(true)
{
}

ZorizOvIrozezorirView::~ZorizOvIrozezorirView()
{
    // Leaving the list waits for a notice running on a network thread, so
    // none is left that could still post for this view.
    if (_listening)
        SharingManager::Instance()->RemoveDelegate(this, SharingManager::DownloadDelegates);
}

void ZorizOvIrozezorirView::Init(const UIRect& frame)
{
    View::Init(frame);
    SetViewName(GetName());
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("ZorizOvIrozezorirScene", GetName());
    ZO_ASSERT(layout != nullptr);

    InitListParts(layout);
    InitNamed(_webButton, layout, "ButtonWeb");
    _webButton.SetDelegate(this);

    InitNamed(_downloadDialog, layout, "DownloadDialog");
    InitNamed(_failed, layout, "DownloadFailed");
    _failed.SetDelegate(this);
    InitNamed(_exists, layout, "ErrorLevelExists");
    _exists.SetDelegate(this);
    InitNamed(_storageFull, layout, "ErrorLevelStorageFull");
    _storageFull.SetDelegate(this);

    AddSubview(_background);
    AddSubview(_title);
    AddSubview(_list.Strip());
    AddSubview(_list.PageDots());
    AddSubview(_backButton);
    AddSubview(_webButton);
    AddSubview(_list.TrashToggle());
    AddSubview(_downloadDialog);
    AddSubview(_failed);
    AddSubview(_exists);
    AddSubview(_storageFull);
    AddSubview(_parsingError);
    UpdateViewAnchors(true, true);
    // All dialogs start hidden once added, so none shows before a download notice or a parse error
    // calls for it.
    HideDialogs();
}

void ZorizOvIrozezorirView::HideDialogs()
{
    _downloadDialog.Hide();
    _failed.Hide();
    _exists.Hide();
    _storageFull.Hide();
    _parsingError.Hide();
}

void ZorizOvIrozezorirView::ShowOnly(MessageDialog* dialog)
{
    HideDialogs();
    if (dialog)
        dialog->Show();
}

void ZorizOvIrozezorirView::PostToMain(std::function<void(ZorizOvIrozezorirView&)> change)
{
    // _listening is read when the posted task runs, not when it is posted, so a Hide between the
    // two drops the change.
    _handoff.Post([this, change] {
        // Notices that were under way when the view left change nothing.
        if (_listening)
            change(*this);
    });
}

void ZorizOvIrozezorirView::LoadLists()
{
    gw::GameState& game = AppGameState();
    std::unique_ptr<gw::LocationInfo> featured(new gw::LocationInfo);
    std::unique_ptr<gw::LocationState> featuredState(new gw::LocationState);
    // The featured list and its progress load into these local objects and are freed on return;
    // only the downloaded list and its state stay in the game state.
    LoadSharedLevelLists(game.locationInfo, game.locationState, *featured, *featuredState, false);
    // Marks the game state's current list as the downloaded-levels location.
    game.locationInfo.index = DownloadedLevelsLocation;
}

void ZorizOvIrozezorirView::Refresh()
{
    BeginRefresh();
    LoadLists();
    gw::GameState& game = AppGameState();
    const gw::LocationInfo& info = game.locationInfo;
    const int n = LevelTilePages::LevelCount(info);
    // Tile i's thumbnail comes from the level's name: name, then downloaded path, then the
    // thumbnail name beside it.
    _list.SetUpLevels(LevelSelectorButton::TYPE_DOWNLOADED_LEVEL, n, game.locationState, info,
                      [&info](int i) { return DownloadedThumbnailPath(DownloadedLevelPath(info.levels[i])); });
    _list.SetUpAddTileAndPages(n, game.locationState, info);
}

void ZorizOvIrozezorirView::Show(bool animated)
{
    // Read before anything changes, so ShowList learns whether the view was already on screen.
    const bool wasVisible = IsVisible();
    HideDialogs();
    // The guard keeps a repeated Show from joining the delegates twice.
    if (!_listening)
    {
        SharingManager::Instance()->AddDelegate(this, SharingManager::DownloadDelegates);
        _listening = true;
    }
    ShowList(animated, wasVisible);
}

void ZorizOvIrozezorirView::Hide(bool animated)
{
    if (_listening)
    {
        SharingManager::Instance()->RemoveDelegate(this, SharingManager::DownloadDelegates);
        _listening = false;
    }
    HideList(animated);
    HideDialogs();
}

void ZorizOvIrozezorirView::OpenWebSite()
{
    MenuLinks::Open(gw::AppConfig::Server());
    _list.EndTrashMode();
}

void ZorizOvIrozezorirView::DeleteLevel(int index)
{
    gw::GameState& game = AppGameState();
    const lang::String name = game.locationInfo.levels[index];
    const lang::String path = DownloadedLevelPath(name.c_str());
    // The files go before the list is edited, so they are gone even if the name is no longer in
    // the list below.
    io::AppData::Delete(path + ".plist");
    io::AppData::Delete(DownloadedThumbnailPath(path));

    // Load, change and save under the storage lock: a download stored since
    // the tiles were built stays, and the level is found by its name.
    const int profile = game.settings.activeProfile;
    SharingManager::Instance()->WithStorageLock([&game, &name, profile] {
        gw::LocationInfo& info = game.locationInfo;
        gw::LocationState& state = game.locationState;
        LoadCurrentList(gw::AppConfig::DownloadedDir, DownloadedLevelsLocation);
        const int at = gw::LocationInfoUtils::GetLevelIndex(info, name.c_str());
        if (at < 0)
            return;
        // Each later level keeps its own status and played flag.
        for (int j = at; j + 1 < info.count; ++j)
            state.levels[j] = state.levels[j + 1];
        // Example: count 5, at 2: states 3 and 4 move to 2 and 3, then the name at 2 is removed,
        // so names and states stay paired.
        gw::LocationInfoUtils::RemoveLevel(info, at);
        // The list and the progress are saved separately, each logging its own failure.
        SaveOrLog("the downloaded-level list",
                  [&info] { gw::LocationInfoUtils::Save(info, gw::AppConfig::DownloadedDir); });
        SaveOrLog("the downloaded-level progress",
                  [&state, &info, profile] { gw::LocationStateUtils::Save(state, info, profile); });
    });
    // Runs after the lock is released and reloads the list once more, so the tiles show the saved
    // result.
    Refresh();
}

void ZorizOvIrozezorirView::OpenLevel(int index)
{
    // On failure nothing is logged and the thumbnails stay loaded.
    if (!StartLevelLoading(LevelLoadingScene::LOCATION_DOWNLOADED_LEVEL, index, lang::String()))
        return;
    gw::AnalyticsUtils::LogEvent("Choose WoW Level", "LevelID", gw::GameStateUtils::CurrentLevelID());
    _list.ReleaseThumbs(LevelTilePages::LevelCount(AppGameState().locationInfo));
}

void ZorizOvIrozezorirView::ButtonPressed(int id)
{
    // Presses the list itself handles, such as back, trash and paging, end here.
    if (ListButtonPressed(id))
        return;
    if (id == _webButton.GetID())
    {
        OpenWebSite();
        return;
    }
    const int n = LevelTilePages::LevelCount(AppGameState().locationInfo);
    // The get-more tile leads to the same site as the web button.
    if (_list.IsAddTile(id, n))
    {
        OpenWebSite();
        return;
    }
    const int level = _list.IndexOf(id);
    // Only this view's buttons report to it, and only level tiles take touches.
    ZO_ASSERT(level >= 0 && level < n);
    // Trash mode decides whether a level tile deletes its level or opens it.
    if (_list.InTrashMode())
        DeleteLevel(level);
    else
        OpenLevel(level);
}

void ZorizOvIrozezorirView::LevelDownloadBegins()
{
    // Notices arrive off the main thread, so the dialog changes are posted rather than done here.
    PostToMain([](ZorizOvIrozezorirView& view) {
        view.HideDialogs();
        view._downloadDialog.Show();
    });
}

void ZorizOvIrozezorirView::LevelDownloadError(ErrorType kind)
{
    PostToMain([kind](ZorizOvIrozezorirView& view) {
        switch (kind)
        {
        case ErrorLevelAlreadyStored:
            view.ShowOnly(&view._exists);
            break;
        case ErrorTooManyLevels:
            view.ShowOnly(&view._storageFull);
            break;
        case ErrorInvalidLink:
            // An unusable link is a download that failed.
            view.ShowOnly(&view._failed);
            break;
        default:
            // Any other error kind just hides every dialog.
            view.ShowOnly(nullptr);
            break;
        }
    });
}

void ZorizOvIrozezorirView::LevelDownloadCompleted(const DownloadOperation*)
{
    // Called directly rather than posted, so the _listening check that can drop posted changes
    // does not apply to it.
    RequestRefresh();
    PostToMain([](ZorizOvIrozezorirView& view) { view.ShowOnly(nullptr); });
}

void ZorizOvIrozezorirView::LevelDownloadFailed(const DownloadOperation*)
{
    PostToMain([](ZorizOvIrozezorirView& view) { view.ShowOnly(&view._failed); });
}

void ZorizOvIrozezorirView::MessageConfirmed(int)
{
    // Confirm and cancel act the same: a parse error is closed and every dialog hidden.
    ParsingErrorClosed();
    HideDialogs();
}

void ZorizOvIrozezorirView::MessageCanceled(int)
{
    ParsingErrorClosed();
    HideDialogs();
}

} // namespace UI
