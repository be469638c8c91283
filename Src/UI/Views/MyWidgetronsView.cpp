#include "Views/MyWidgetronsView.h"

#include "Scenes/LevelLoadingScene.h"
#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <App/AnalyticsUtils.h>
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
#include <lang/Debug.h>
#include <lang/Format.h>
#include <lang/Throwable.h>
#include <lang/assert.h>

#include <algorithm>
#include <exception>

namespace UI
{

namespace
{

int LevelCount(const gw::LocationInfo& info)
{
    return std::max(0, std::min(static_cast<int>(info.count), static_cast<int>(MyWidgetronsView::TileCount)));
}

/** P: the own level's file path without extension. */
lang::String LevelPath(const gw::LocationInfo& info, int level)
{
    return gw::SerializationUtils::AllocSandboxFilePath(info.levels[level]);
}

lang::String ThumbnailPath(const lang::String& path)
{
    return lang::Format("{0}_{1}{2}", path, ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail),
                        ".jpg")
        .format();
}

/**
 * Runs a save; a failure (a full or read-only disk) is logged and reported
 * as false. Saves are atomic, so the file on disk stays whole.
 */
template <class Save>
bool TrySave(const char* what, Save save)
{
    try
    {
        save();
        return true;
    }
    catch (const std::exception& e)
    {
        lang::Debug::printf("Cannot save %s: %s\n", what, e.what());
    }
    catch (const lang::Throwable& e)
    {
        lang::Debug::printf("Cannot save %s: %s\n", what, e.getMessage().format().c_str());
    }
    return false;
}

/** Writes the own-level list; when it cannot be written the screen goes on with the list in memory. */
bool SaveList(const gw::LocationInfo& info)
{
    return TrySave("the own-level list", [&info] { gw::LocationInfoUtils::Save(info, gw::AppConfig::SandboxDir); });
}

} // namespace

MyWidgetronsView::MyWidgetronsView()
    : _refreshPending(false), _storageFull(true)
{
}

MyWidgetronsView::~MyWidgetronsView() = default;

void MyWidgetronsView::Init(const UIRect& frame)
{
    View::Init(frame);
    SetViewName(GetName());
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("MyWidgetronsScene", GetName());
    ZO_ASSERT(layout != nullptr);

    InitListBackground(layout, _background, _backgroundLined, _backgroundSide, _backgroundBinding);

    InitNamed(_title, layout, "LabelTitle");
    InitNamed(_backButton, layout, "ButtonBack");
    _backButton.SetDelegate(this);
    InitNamed(_addButton, layout, "ButtonAdd");
    _addButton.SetDelegate(this);
    InitNamed(_trashButton, layout, "ButtonTrash");
    _trashButton.SetDelegate(this);

    InitNamed(_strip, layout, "PanelLevelContent");
    _strip.SetContentSize(UISize(0, 0));
    _strip.SetDelegate(this);

    LayOutTiles(layout, _tiles, TileCount, _strip, this);

    InitNamed(_pages, layout, "LevelPages");
    _pages.SetPageCount(1);
    _pages.SetActivePage(0);
    _pages.SetInteraction(false);

    InitNamed(_storageFull, layout, "ErrorLevelStorageFull");
    _storageFull.SetDelegate(this);
    InitNamed(_parsingError, layout, "ErrorParsingLevel");
    _parsingError.SetDelegate(this);
    InitNamed(_legal, layout, "LegalTextDialog");
    _legal.SetDelegate(this);
    HideDialogs();

    AddSubview(_background);
    AddSubview(_title);
    AddSubview(_strip);
    AddSubview(_pages);
    AddSubview(_backButton);
    AddSubview(_addButton);
    AddSubview(_trashButton);
    AddSubview(_storageFull);
    AddSubview(_parsingError);
    AddSubview(_legal);
    UpdateViewAnchors(true, true);
}

void MyWidgetronsView::Update(float dt)
{
    View::Update(dt);
    if (_refreshPending && IsVisible())
        Refresh();
}

void MyWidgetronsView::EndTrashMode()
{
    _trashButton.SetChecked(false);
    for (LevelSelectorButton& tile : _tiles)
        tile.SetTrashCanVisible(false);
}

void MyWidgetronsView::HideDialogs()
{
    _storageFull.Hide();
    _parsingError.Hide();
    _legal.Hide();
}

void MyWidgetronsView::Refresh()
{
    if (_refreshPending)
        EndTrashMode();
    _refreshPending = false;
    gw::GameState& game = AppGameState();
    gw::LocationInfo& info = game.locationInfo;
    gw::LocationState& state = game.locationState;
    gw::LocationInfoUtils::LoadFromDocs(info, gw::AppConfig::SandboxDir);
    gw::LocationStateUtils::Load(state, info, game.settings.activeProfile);

    // An entry whose level yields no title is dropped and the list written
    // again; the pass then starts over on the shorter list.
    bool again = true;
    while (again)
    {
        again = false;
        const int n = LevelCount(info);
        for (int i = TileCount - 1; i >= 0 && !again; --i)
        {
            LevelSelectorButton& tile = _tiles[i];
            if (i < n)
            {
                if (!tile.Setup(LevelSelectorButton::TYPE_OWN_LEVEL, i, state, info))
                {
                    gw::LocationInfoUtils::RemoveLevel(info, i);
                    SaveList(info);
                    again = true;
                    continue;
                }
                tile.SetInteraction(true);
                tile.SetVisible(true);
                tile.SetThumbImage(ThumbnailPath(LevelPath(info, i)));
            }
            else
            {
                tile.Setup(LevelSelectorButton::TYPE_EMPTY, -1, state, info);
                tile.SetVisible(false);
                tile.SetInteraction(false);
            }
        }
    }

    const int n = LevelCount(info);
    int pages = MaxPages;
    if (n < TileCount)
    {
        LevelSelectorButton& add = _tiles[n];
        add.Setup(LevelSelectorButton::TYPE_ADD, -1, state, info);
        add.SetInteraction(true);
        add.SetVisible(true);
        pages = (n + 1 + TilesPerPage - 1) / TilesPerPage;
    }
    const float W = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float H = static_cast<float>(gw::GameParams::NativeScreenHeight);
    _strip.SetContentSize(UISize(W * static_cast<float>(pages), H));
    _pages.SetPageCount(pages);
}

void MyWidgetronsView::ShowParsingError()
{
    _parsingError.Report();
}

void MyWidgetronsView::Show(bool animated)
{
    const bool wasVisible = IsVisible();
    HideDialogs();
    _parsingError.Restore();
    _strip.Show(animated);
    EndTrashMode();
    if (!wasVisible || _refreshPending)
        Refresh();
    SetVisible(true);
    SetInteraction(true);
    const gw::Settings& settings = AppGameState().settings;
    if (!settings.profiles[settings.activeProfile].legalMyLevelsShown)
        _legal.Show();
}

void MyWidgetronsView::Hide(bool animated)
{
    _strip.Hide(animated);
    EndTrashMode();
    SetInteraction(false);
    HideDialogs();
}

void MyWidgetronsView::ReleaseThumbs(int count)
{
    for (int i = 0; i < count; ++i)
        _tiles[i].SetThumbImage(lang::String());
}

void MyWidgetronsView::StartLoading(int location, int index, const lang::String& name)
{
    StartLevelLoading(location, index, name);
}

void MyWidgetronsView::AddPressed()
{
    gw::AnalyticsUtils::LogEvent("Create New Level");
    const int n = LevelCount(AppGameState().locationInfo);
    if (n >= TileCount)
    {
        _storageFull.Show();
        return;
    }
    StartLoading(LevelLoadingScene::LOCATION_NEW_OWN_LEVEL, -1, lang::String());
    ReleaseThumbs(n);
}

void MyWidgetronsView::TilePressed(int index)
{
    gw::LocationInfo& info = AppGameState().locationInfo;
    const lang::String path = LevelPath(info, index);
    if (_trashButton.IsChecked())
    {
        io::AppData::Delete(path + ".plist");
        io::AppData::Delete(ThumbnailPath(path));
        io::AppData::Delete(path + "_solution.plist");
        gw::LocationInfoUtils::RemoveLevel(info, index);
        SaveList(info);
        Refresh();
        return;
    }
    StartLoading(LevelLoadingScene::LOCATION_OWN_LEVEL, index, path);
    ReleaseThumbs(LevelCount(info));
}

void MyWidgetronsView::ButtonPressed(int id)
{
    if (id == _backButton.GetID())
    {
        SceneManager::Instance()->PopScene();
        return;
    }
    if (id == _addButton.GetID())
    {
        AddPressed();
        return;
    }
    if (id == _trashButton.GetID())
    {
        const bool trash = _trashButton.IsChecked();
        for (LevelSelectorButton& tile : _tiles)
            tile.SetTrashCanVisible(trash);
        return;
    }
    const int n = LevelCount(AppGameState().locationInfo);
    if (n < TileCount && id == _tiles[n].GetID() && _tiles[n].GetType() == LevelSelectorButton::TYPE_ADD)
    {
        ButtonPressed(_addButton.GetID());
        return;
    }
    const int level = TileIndexOf(_tiles, TileCount, id);
    // Only this view's buttons report to it.
    ZO_ASSERT(level >= 0);
    if (level < n)
        TilePressed(level);
}

void MyWidgetronsView::ScrollViewMoved(int id)
{
    if (id == _strip.GetID())
        _pages.SetActivePage(_strip.GetActivePage());
}

void MyWidgetronsView::MessageConfirmed(int id)
{
    if (id == _legal.GetID())
    {
        gw::Settings& settings = AppGameState().settings;
        settings.profiles[settings.activeProfile].legalMyLevelsShown = true;
        TrySave("the settings", [&settings] { gw::SettingsUtils::Save(settings); });
    }
    _parsingError.Dismiss();
    HideDialogs();
}

void MyWidgetronsView::MessageCanceled(int)
{
    _parsingError.Dismiss();
    HideDialogs();
}

} // namespace UI
