// The results view's sharing side: the share button with its labels, the
// solution panel with the login prompt or three friends' solutions, and the
// way into the full solutions view.

#include "Views/LevelCompletedView.h"

#include "Scenes/LevelLoadingScene.h"
#include "Views/ScreenSupport.h"
#include "WDScene.h"

#include <AppServices/AnalyticsUtils.h>
#include <DataDictionary/DataDictionary.h>
#include <Sharing/DownloadOperation.h>
#include <Sharing/SharingManager.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/GameStateUtils.h>
#include <Simulation/Storage/AppConfig.h>

#include <lang/Format.h>

#include <cmath>

namespace UI
{

namespace
{

const int kPanelTiles = 3;

// The share label's texts: the offer, after a failed upload the news of it,
// and after a press with no sharing server set the reason nothing was sent.
const char* const ShareLabelKey = "RESULTS_SHARE_SOLUTION";
const char* const ShareFailedKey = "RESULTS_SHARING_FAILED";
const char* const ShareNoServerKey = "RESULTS_SHARING_NO_SERVER";
// The panel's text in the tiles' place: the list could not be fetched, or
// there is no server to fetch it from.
const char* const ListFailedKey = "SOLUTIONS_OFFLINE";
const char* const ListNoServerKey = "SOLUTIONS_NO_SERVER";

} // namespace

void LevelCompletedView::InitSolutionPanel(Containers::DataDictionary* layout)
{
    Containers::DataDictionary* panel = RequiredEntry(layout, "PanelSolution");
    InitNamed(_solutionPanel, layout, "PanelSolution");
    _solutionPanel.ClearSubviews();
    InitNamed(_panelImage, panel, "ImageBackground");
    InitNamed(_labelLoginDescription, panel, "LabelLoginDescription");
    InitNamed(_labelLogin, panel, "LabelLogin");
    InitNamed(_buttonLogin, panel, "ButtonLogin");
    _buttonLogin.SetDelegate(this);
    InitNamed(_friendSolutionIcon, panel, "FriendSolutionIcon");
    _friendSolutionIcon.SetVisible(false);
    _friendSolutionIcon.SetDelegate(this);
    InitNamed(_labelSolutionsOffline, panel, "LabelOffline");
    _labelSolutionsOffline.SetVisible(false);
    _solutionPanel.SetSize(UISize(_panelImage.GetFrame().width, _solutionPanel.GetFrame().height));
    _solutionPanel.AddSubview(_panelImage);
    _solutionPanel.AddSubview(_labelLoginDescription);
    _solutionPanel.AddSubview(_labelLogin);
    _solutionPanel.AddSubview(_buttonLogin);
    _solutionPanel.AddSubview(_friendSolutionIcon);
    _solutionPanel.AddSubview(_labelSolutionsOffline);

    // The tiles stacked without gaps below the icon, each centred on the panel.
    Containers::DataDictionary* area = RequiredEntry(RequiredEntry(layout, "SelectorArea"), "Relative");
    const float screenW = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float screenH = static_cast<float>(gw::GameParams::NativeScreenHeight);
    const float tileW = screenW * (area->ContainsKey("W") ? area->GetValueFloat("W") : 0.0f) * 0.01f;
    // Whole pixels high, so that tiles placed at whole pixels meet without overlapping.
    const float tileH = std::floor(screenH * (area->ContainsKey("H") ? area->GetValueFloat("H") : 0.0f) * 0.01f);
    const UIRect icon = _friendSolutionIcon.GetFrame();
    float y = icon.y + icon.height + 0.02f * screenH;
    for (int i = 0; i < kPanelTiles; ++i)
    {
        LevelSelectorButton& tile = _solutionTiles[i];
        tile.SetViewName(lang::Format("Solution_Frame_{0}", i + 1).format());
        tile.Init(UIRect(0.0f, std::floor(y), tileW, tileH));
        ResetSolutionTile(tile, LevelSelectorButton::TYPE_EMPTY, false);
        tile.SetRelative(true, false, false, false);
        tile.SetRelativePosition(UIPoint(0.0f, 0.0f));
        tile.SetViewAnchor(UIAnchor(2, 0), UIAnchor(2, 0), "PanelSolution", lang::String());
        tile.SetTrashCanVisible(false);
        tile.SetDelegate(this);
        _solutionPanel.AddSubview(tile);
        y += tileH;
    }
    AddSubview(_solutionPanel);

    InitNamed(_loginErrorDialog, layout, "LoginErrorDialog");
    _loginErrorDialog.SetVisible(false);
    _loginErrorDialog.SetCenter(GetCenter());
    AddSubview(_loginErrorDialog);

    InitNamed(_lockedDialog, layout, "NextLockedDialog");
    _lockedDialog.SetVisible(false);
    _lockedDialog.SetCenter(GetCenter());
    AddSubview(_lockedDialog);
}

void LevelCompletedView::SetDownloadDelegate(bool registered)
{
    // The flag only says whether the view was ever registered: removing an
    // absent delegate is harmless, and no network thread writes the flag.
    if (registered)
    {
        _downloadDelegate = true;
        SharingManager::Instance()->AddDelegate(this, SharingManager::DownloadDelegates);
    }
    else if (_downloadDelegate)
        SharingManager::Instance()->RemoveDelegate(this, SharingManager::DownloadDelegates);
}

void LevelCompletedView::SetUploadDelegate(bool registered)
{
    if (registered)
    {
        _uploadDelegate = true;
        SharingManager::Instance()->AddDelegate(this, SharingManager::UploadDelegates);
    }
    else if (_uploadDelegate)
        SharingManager::Instance()->RemoveDelegate(this, SharingManager::UploadDelegates);
}

void LevelCompletedView::ClearRecords()
{
    lang::MutexLock lock(_recordLock);
    for (int i = 0; i < _records.size(); ++i)
        delete _records[i];
    _records.clear();
}

int LevelCompletedView::GetSolutionRecordCount()
{
    lang::MutexLock lock(_recordLock);
    int n = 0;
    for (int i = 0; i < _records.size(); ++i)
        n += _records[i]->request == _solutionListRequest ? 1 : 0;
    return n;
}

void LevelCompletedView::ResetSolutionTiles()
{
    for (LevelSelectorButton& tile : _solutionTiles)
        ResetSolutionTile(tile, LevelSelectorButton::TYPE_EMPTY, false);
    _labelSolutionsOffline.SetVisible(false);
}

void LevelCompletedView::ShowLoginViews(bool shown)
{
    _labelLogin.SetVisible(shown);
    _labelLoginDescription.SetVisible(shown);
    _buttonLogin.SetVisible(shown);
}

bool LevelCompletedView::SharesByItself() const
{
    const gw::GameState* state = CurrentGameState();
    return _levelImproved && state && state->settings.autosubmitSolutions && gw::AppConfig::HasServer();
}

bool LevelCompletedView::AutoShareDue() const
{
    return !_shareDisabled && SharesByItself();
}

void LevelCompletedView::ShowPanelContents()
{
    gw::GameCenter* gameCenter = gw::GameCenter::Instance();
    if (gameCenter->IsAvailable() && gameCenter->GetState() == gw::GameCenter::StateLoggedIn)
    {
        ShowLoginViews(false);
        ShowSolutions();
        if (AutoShareDue())
        {
            gw::AnalyticsUtils::LogEvent("Auto-share Solution", "LevelID", gw::GameStateUtils::CurrentLevelID());
            UploadSolution();
        }
        return;
    }
    _buttonShare.SetVisible(false);
    _labelShare.SetVisible(false);
    ShowLoginViews(gameCenter->GetState() != gw::GameCenter::StateUnavailable);
}

void LevelCompletedView::ShowSolutions()
{
    RequestSolutions();
    const bool offered = !_shareDisabled && !SharesByItself();
    _buttonShare.SetVisible(offered);
    _labelShare.SetText(ShareLabelKey);
    _labelShare.SetVisible(offered);
    _labelSharingSolution.SetVisible(false);
    _labelSharingSolutionCompleted.SetVisible(false);
}

void LevelCompletedView::RequestSolutions()
{
    SetDownloadDelegate(true);
    _labelSolutionsOffline.SetVisible(false);
    if (InChapter())
    {
        _solutionsReady = false;
        lang::String chapter;
        lang::String level;
        CurrentLevelSlugs(chapter, level);
        _solutionListRequest = SharingManager::Instance()->DownloadSolutionList(chapter, level, 0, kPanelTiles, false);
    }
    for (LevelSelectorButton& tile : _solutionTiles)
        tile.SetVisible(true);
    _friendSolutionIcon.SetVisible(gw::GameCenter::Instance()->GetFriendIds().size() > 0);
}

void LevelCompletedView::UploadSolution()
{
    // The settings file is read at every look-up: a server set while the
    // results show is used by the next press.
    if (!gw::AppConfig::HasServer())
    {
        // Nothing to send to: the button stays, and its label says why.
        _labelShare.SetText(ShareNoServerKey);
        _labelShare.SetVisible(true);
        return;
    }
    SetUploadDelegate(true);
    if (!gw::GameCenter::Instance()->IsAvailable())
        return;
    _buttonShare.SetVisible(false);
    _labelShare.SetVisible(false);
    if (_controller)
        _controller->shareSolution();
}

void LevelCompletedView::SolutionUploadBegins()
{
    // Told on the thread that started the upload: the main thread.
    _labelSharingSolution.SetVisible(true);
}

void LevelCompletedView::SolutionUploadCompleted(const UploadOperation*)
{
    SharingManager::Instance()->RemoveDelegate(this, SharingManager::UploadDelegates);
    _handoff.Post([this] {
        _labelSharingSolution.SetVisible(false);
        _labelSharingSolutionCompleted.SetVisible(IsVisible());
        // Not offered again for this result.
        _shareDisabled = true;
    });
}

void LevelCompletedView::SolutionUploadFailed(const UploadOperation*)
{
    SharingManager::Instance()->RemoveDelegate(this, SharingManager::UploadDelegates);
    _handoff.Post([this] {
        // The player is told, and may press share again.
        _buttonShare.SetVisible(true);
        _labelShare.SetText(ShareFailedKey);
        _labelShare.SetVisible(true);
        _labelSharingSolution.SetVisible(false);
        _labelSharingSolutionCompleted.SetVisible(false);
    });
}

void LevelCompletedView::SolutionListDownloadCompleted(const DownloadOperation* operation)
{
    // Network thread: copy the list, match it to the request on the main thread.
    const int request = operation->GetOperationID();
    lang::Array<SolutionListEntry> entries;
    const lang::Array<gw::SolutionInfo>& solutions = operation->GetSolutions();
    for (int i = 0; i < solutions.size() && i < kPanelTiles; ++i)
        entries.add(SolutionListEntry{solutions[i].playerId, solutions[i].alias, solutions[i].stars});
    _handoff.Post([this, request, entries] { ListArrived(request, entries); });
}

void LevelCompletedView::SolutionListDownloadFailed(const DownloadOperation* operation)
{
    // Network thread.
    const int request = operation->GetOperationID();
    _handoff.Post([this, request] { ListFailed(request); });
}

void LevelCompletedView::ListFailed(int request)
{
    // The tiles keep what they show; an empty panel says why it is empty.
    if (request != _solutionListRequest || !_solutionPanel.IsVisible())
        return;
    for (const LevelSelectorButton& tile : _solutionTiles)
        if (tile.GetType() != LevelSelectorButton::TYPE_EMPTY)
            return;
    _labelSolutionsOffline.SetText(gw::AppConfig::HasServer() ? ListFailedKey : ListNoServerKey);
    _labelSolutionsOffline.SetVisible(true);
}

void LevelCompletedView::ListArrived(int request, const lang::Array<SolutionListEntry>& entries)
{
    if (request != _solutionListRequest)
        return;
    _labelSolutionsOffline.SetVisible(false);
    for (int i = 0; i < kPanelTiles; ++i)
    {
        LevelSelectorButton& tile = _solutionTiles[i];
        ResetSolutionTile(tile, LevelSelectorButton::TYPE_ADD, true);
        if (i < entries.size())
        {
            tile.SetStarCount(entries[i].stars);
            tile.SetTitle(entries[i].alias);
        }
    }
    // Solutions that arrived before their list turn their frames back into
    // solution tiles in the next update.
    lang::MutexLock lock(_recordLock);
    if (_records.size() > 0)
        _solutionsReady = true;
}

void LevelCompletedView::SolutionDownloadCompleted(const DownloadOperation* operation)
{
    // Network thread: only the record is kept; the next update builds the tile.
    SolutionRecord* record = SolutionRecord::Copy(*operation);
    lang::MutexLock lock(_recordLock);
    _records.add(record);
    _solutionsReady = true;
}

void LevelCompletedView::UpdateSolutions()
{
    lang::MutexLock lock(_recordLock);
    // Solutions of an earlier request are dropped; the others keep their order.
    for (int i = _records.size() - 1; i >= 0; --i)
    {
        if (_records[i]->request != _solutionListRequest)
        {
            delete _records[i];
            _records.remove(i);
        }
    }
    for (int i = 0; i < kPanelTiles; ++i)
    {
        LevelSelectorButton& tile = _solutionTiles[i];
        if (i < _records.size())
        {
            if (tile.GetType() != LevelSelectorButton::TYPE_SMALL_SOLUTION)
                BuildSolutionTile(tile, LevelSelectorButton::TYPE_SMALL_SOLUTION, *_records[i]);
        }
        else
            ResetSolutionTile(tile, LevelSelectorButton::TYPE_ADD, true);
    }
    _solutionsReady = false;
}

void LevelCompletedView::SolutionPanelPressed(int id)
{
    const lang::String levelId = gw::GameStateUtils::CurrentLevelID();
    if (id == _buttonShare.GetID())
    {
        const gw::GameState* state = CurrentGameState();
        gw::AnalyticsUtils::Parameters parameters;
        parameters.put("LevelID", levelId);
        parameters.put("Auto-share", state && state->settings.autosubmitSolutions ? "on" : "off");
        gw::AnalyticsUtils::LogEvent("Share Solution", parameters);
        UploadSolution();
    }
    else if (id == _friendSolutionIcon.GetID())
    {
        SetInteraction(false);
        SetDownloadDelegate(false);
        ClearRecords();
        ResetSolutionTiles();
        if (Scene* scene = GetParentScene())
            scene->ShowView("SolutionsView", true);
    }
    else if (id == _buttonLogin.GetID())
    {
        gw::AnalyticsUtils::LogEvent("Gamecenter Login from Result", "LevelID", levelId);
        gw::GameCenter::Instance()->AddObserver(this);
        _observing = true;
        _loginRequested = true;
        gw::GameCenter::Instance()->LogIn();
    }
    else
    {
        for (int i = 0; i < kPanelTiles; ++i)
        {
            if (id != _solutionTiles[i].GetID())
                continue;
            lang::String solutionFile;
            {
                lang::MutexLock lock(_recordLock);
                int n = 0;
                for (int k = 0; k < _records.size(); ++k)
                    if (_records[k]->request == _solutionListRequest && n++ == i)
                        solutionFile = _records[k]->info.levelFile;
            }
            // A tile whose record is gone does nothing.
            if (solutionFile.length() == 0)
                return;
            gw::AnalyticsUtils::Parameters parameters;
            parameters.put("LevelID", levelId);
            parameters.put("SolutionID", solutionFile);
            gw::AnalyticsUtils::LogEvent("Access Solution from Result", parameters);
            if (StartSolutionLoading(LevelLoadingScene::LOCATION_FRIEND_SOLUTION, solutionFile))
                SetInteraction(false);
            return;
        }
    }
}

void LevelCompletedView::GameCenterLoginSuccessful()
{
    _loginRequested = false;
    ShowLoginViews(false);
    ShowSolutions();
    // A result no longer on screen is not shared: the controller may hold
    // another level by now.
    if (AutoShareDue() && IsVisible())
        UploadSolution();
}

void LevelCompletedView::GameCenterLoginFailed(const char*)
{
    if (_loginRequested)
        _loginErrorDialog.SetVisible(true);
    _loginRequested = false;
}

void LevelCompletedView::ReturnFromSolutions(bool)
{
    // Only the friends' side was emptied when the solutions view opened; the
    // share row still says where this result's sharing stands.
    RequestSolutions();
    SetInteraction(true);
}

} // namespace UI
