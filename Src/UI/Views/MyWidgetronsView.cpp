/*
 * Runs the screen of the player's own levels: the LevelTilePages list parts, an add button and
 * three dialogs (storage full, parsing error, legal text). Refresh loads the own-level list and
 * fills the tiles, dropping each entry whose setup fails. A press goes first to ListButtonPressed,
 * then to the add button or the add tile, and then to a level tile. A level tile either opens its
 * level or, in trash mode, deletes its files and entry and refreshes the screen. Show opens the
 * legal dialog until the active profile has confirmed it once.
 */
#include "Views/MyWidgetronsView.h"

#include "Scenes/LevelLoadingScene.h"
#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"

#include <AppServices/AnalyticsUtils.h>
#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/Storage/Settings.h>
#include <Simulation/ThumbnailUtils.h>

#include <io/AppData.h>
#include <lang/Format.h>
#include <lang/assert.h>

namespace UI
{

namespace
{

int SandboxLevelCount(const gw::LocationInfo& info)
{
    return LevelTilePages::LevelCount(info);
}

/** P: the own level's file path without extension. */
lang::String SandboxLevelPath(const gw::LocationInfo& info, int level)
{
    return gw::SerializationUtils::AllocSandboxFilePath(info.levels[level]);
}

lang::String SandboxThumbnailPath(const lang::String& path)
{
    // The thumbnail sits beside the level file; if the size came out as 128, the path "a/b" would
    // give "a/b_128.jpg".
    return lang::Format("{0}_{1}{2}", path, ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail),
                        ".jpg")
        .format();
}

/** Writes the own-level list; when it cannot be written the screen goes on with the list in memory. */
bool SaveList(const gw::LocationInfo& info)
{
    return SaveOrLog("the own-level list", [&info] { gw::LocationInfoUtils::Save(info, gw::AppConfig::SandboxDir); });
}

} // namespace

MyWidgetronsView::MyWidgetronsView() : _storageFull(true)
{
}

MyWidgetronsView::~MyWidgetronsView() = default;

void MyWidgetronsView::Init(const UIRect& frame)
{
    View::Init(frame);
    SetViewName(GetName());
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("MyWidgetronsScene", GetName());
    ZO_ASSERT(layout != nullptr);

    InitListParts(layout);
    InitNamed(_addButton, layout, "ButtonAdd");
    _addButton.SetDelegate(this);
    InitNamed(_storageFull, layout, "ErrorLevelStorageFull");
    _storageFull.SetDelegate(this);
    InitNamed(_legal, layout, "LegalTextDialog");
    _legal.SetDelegate(this);
    // All three dialogs start hidden; Show and Hide hide them again before their own work.
    HideDialogs();

    AddSubview(_background);
    AddSubview(_title);
    AddSubview(_list.Strip());
    AddSubview(_list.PageDots());
    AddSubview(_backButton);
    AddSubview(_addButton);
    AddSubview(_list.TrashToggle());
    AddSubview(_storageFull);
    AddSubview(_parsingError);
    AddSubview(_legal);
    UpdateViewAnchors(true, true);
}

void MyWidgetronsView::HideDialogs()
{
    _storageFull.Hide();
    _parsingError.Hide();
    _legal.Hide();
}

void MyWidgetronsView::Refresh()
{
    BeginRefresh();
    LoadCurrentList(gw::AppConfig::SandboxDir, OwnLevelsLocation);
    gw::GameState& game = AppGameState();
    gw::LocationInfo& info = game.locationInfo;
    gw::LocationState& state = game.locationState;

    // An entry whose level yields no title is dropped and the list written
    // again; the pass then starts over on the shorter list.
    const auto thumbnail = [&info](int i) { return SandboxThumbnailPath(SandboxLevelPath(info, i)); };
    // The count is read again on each pass. For example, with 5 levels where index 2 fails, that
    // entry is removed and saved, and the pass runs again over 4 levels. The loop ends because
    // each failure shortens the list, and an empty list returns -1.
    for (int failed; (failed = _list.SetUpLevels(LevelSelectorButton::TYPE_OWN_LEVEL, SandboxLevelCount(info), state, info,
                                                  thumbnail)) >= 0;)
    {
        gw::LocationInfoUtils::RemoveLevel(info, failed);
        SaveList(info);
    }
    // The add tile and the page count follow only the final, settled level count.
    _list.SetUpAddTileAndPages(SandboxLevelCount(info), state, info);
}

void MyWidgetronsView::Show(bool animated)
{
    const bool wasVisible = IsVisible();
    HideDialogs();
    ShowList(animated, wasVisible);
    const gw::Settings& settings = AppGameState().settings;
    // The dialog appears on each Show until MessageConfirmed sets this flag for the active
    // profile.
    if (!settings.profiles[settings.activeProfile].legalMyLevelsShown)
        _legal.Show();
}

void MyWidgetronsView::Hide(bool animated)
{
    HideList(animated);
    HideDialogs();
}

void MyWidgetronsView::AddPressed()
{
    gw::AnalyticsUtils::LogEvent("Create New Level");
    const int n = SandboxLevelCount(AppGameState().locationInfo);
    // LevelCount caps at 96, so a full list shows the storage dialog instead of opening a new
    // level.
    if (n >= TileCount)
    {
        _storageFull.Show();
        return;
    }
    StartLevelLoading(LevelLoadingScene::LOCATION_NEW_OWN_LEVEL, -1, lang::String());
    // The n level tiles let go of their thumbnails; a later Refresh names them again through
    // SetUpLevels.
    _list.ReleaseThumbs(n);
}

void MyWidgetronsView::TilePressed(int index)
{
    gw::LocationInfo& info = AppGameState().locationInfo;
    // The path is taken before any removal, because RemoveLevel shifts the later entries down by
    // one.
    const lang::String path = SandboxLevelPath(info, index);
    if (_list.InTrashMode())
    {
        // Trash mode deletes three files per level (the level, its thumbnail and its solution),
        // then the entry, then rebuilds the tiles over the shifted indices.
        io::AppData::Delete(path + ".plist");
        io::AppData::Delete(SandboxThumbnailPath(path));
        io::AppData::Delete(path + "_solution.plist");
        gw::LocationInfoUtils::RemoveLevel(info, index);
        SaveList(info);
        Refresh();
        return;
    }
    StartLevelLoading(LevelLoadingScene::LOCATION_OWN_LEVEL, index, path);
    _list.ReleaseThumbs(SandboxLevelCount(info));
}

void MyWidgetronsView::ButtonPressed(int id)
{
    if (ListButtonPressed(id))
        return;
    if (id == _addButton.GetID())
    {
        AddPressed();
        return;
    }
    const int n = SandboxLevelCount(AppGameState().locationInfo);
    // The add tile goes down the add button's path, so it gets the same analytics event and
    // storage check.
    if (_list.IsAddTile(id, n))
    {
        ButtonPressed(_addButton.GetID());
        return;
    }
    const int level = _list.IndexOf(id);
    // Only this view's buttons report to it.
    ZO_ASSERT(level >= 0);
    // Tiles at or beyond the level count are hidden and untouchable, so a press from one of them
    // is ignored.
    if (level < n)
        TilePressed(level);
}

void MyWidgetronsView::MessageConfirmed(int id)
{
    // Only the legal dialog's confirmation records the flag and saves the settings; every
    // confirmation then closes the parsing error and hides all the dialogs.
    if (id == _legal.GetID())
    {
        gw::Settings& settings = AppGameState().settings;
        settings.profiles[settings.activeProfile].legalMyLevelsShown = true;
        SaveOrLog("the settings", [&settings] { gw::SettingsUtils::Save(settings); });
    }
    ParsingErrorClosed();
    HideDialogs();
}

void MyWidgetronsView::MessageCanceled(int)
{
    // Cancelling any dialog closes the parsing error and hides all the dialogs, without recording
    // the legal flag.
    ParsingErrorClosed();
    HideDialogs();
}

} // namespace UI
