/*
 * A panel over the game scene that slides down to list the player's own and friends' solutions for
 * the current level, in two rows of RowTiles tiles. Show checks the login; ShowSolutions then asks
 * for both lists. Network-thread callbacks either post list results to the main thread through
 * _handoff or queue downloaded records in _arrived under _recordLock. Update sorts those records
 * into _own and _friends and builds the tiles. The stored request IDs decide which replies still
 * count. Pressing a tile starts loading the solution. The back button or the end of the hide
 * animation reports the closing to GameScene.
 */
#include "Views/SolutionsView.h"

#include "Scenes/GameScene.h"
#include "Scenes/LevelLoadingScene.h"
#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"

#include <AppServices/AnalyticsUtils.h>
#include <DataDictionary/DataDictionary.h>
#include <Sharing/DownloadOperation.h>
#include <Sharing/SharingManager.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/GameStateUtils.h>
#include <Simulation/Storage/AppConfig.h>

#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>

namespace UI
{

namespace
{

// The row image's share of the screen width at the start of each row; also
// the content width (below one pixel) of a row with nothing to scroll.
const float kRowStart = 0.205078125f;

float ScreenW()
{
    return static_cast<float>(gw::GameParams::NativeScreenWidth);
}

float ScreenH()
{
    return static_cast<float>(gw::GameParams::NativeScreenHeight);
}

float RealAt(Containers::DataDictionary* dict, const char* key)
{
    // A missing dictionary or key gives 0, so that measure of the row becomes zero.
    return dict && dict->ContainsKey(key) ? dict->GetValueFloat(key) : 0.0f;
}

AnimationParameters MoveTo(const View& view, const UIPoint& position)
{
    // Starts from the view's current state and changes only the position, moving it linearly over
    // 0.3 seconds, once and with no delay.
    AnimationParameters p = Animator::Capture(view);
    p.frame.x = position.x;
    p.frame.y = position.y;
    p.easing = Interpolator::EASING_LINEAR;
    p.delay = 0.0f;
    p.duration = 0.3f;
    p.repeat = 1;
    return p;
}

void CancelIfRunning(int& id)
{
    // An ID of 0 means no animation. The ID is reset to 0 even when no Animator exists any more.
    if (id != 0)
        if (Animator* animator = Animator::ExistingInstance())
            animator->CancelAnimation(id);
    id = 0;
}

} // namespace

SolutionsView::SolutionsView()
    : _solutionsChanged(false), _backPressed(false), _showAnimation(0), _hideAnimation(0), _loginErrorDialog(true),
      _controller(nullptr), _friendsRequest(-1), _ownRequest(-1), _loginRequested(false), _downloadDelegate(false),
      _observing(false)
{
}

SolutionsView::~SolutionsView()
{
    // The observer is removed only if the login button added it.
    if (_observing)
        gw::GameCenter::Instance()->RemoveObserver(this);
    // Waits for a callback under way: none comes after this.
    SetDownloadDelegate(false);
    CancelIfRunning(_showAnimation);
    CancelIfRunning(_hideAnimation);
    // The records are deleted under the same lock every other record access uses.
    lang::MutexLock lock(_recordLock);
    ClearRecords(_arrived);
    ClearRecords(_own);
    ClearRecords(_friends);
}

void SolutionsView::ClearRecords(lang::Array<SolutionRecord*>& records)
{
    // Callers hold _recordLock (the destructor and HideSolutions), because the network thread adds
    // to _arrived.
    for (int i = 0; i < records.size(); ++i)
        delete records[i];
    records.clear();
}

void SolutionsView::SetDownloadDelegate(bool registered)
{
    // Adding does not check the flag, so each Show registers again. Removal happens only when a
    // registration is on record.
    if (registered)
        SharingManager::Instance()->AddDelegate(this, SharingManager::DownloadDelegates);
    else if (_downloadDelegate)
        SharingManager::Instance()->RemoveDelegate(this, SharingManager::DownloadDelegates);
    _downloadDelegate = registered;
}

void SolutionsView::Init(const UIRect& frame)
{
    // The panel starts above its place.
    View::Init(UIRect(frame.x, frame.y - frame.height, frame.width, frame.height));
    ClearSubviews();
    // The layout comes from the "GameScene" settings under this view's name. InitNamed,
    // RequiredEntry and LayOutRow all read their keys below it.
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("GameScene", GetName());
    ZO_ASSERT(layout != NULL);

    InitListBackground(layout, _background, _backgroundLined, _backgroundTop, _backgroundBinding, "BackgroundTop");
    InitNamed(_labelTitle, layout, "LabelTitle");
    InitNamed(_buttonBack, layout, "ButtonBack");
    _buttonBack.SetDelegate(this);
    InitNamed(_imagePlayer, layout, "ImagePlayer");
    InitNamed(_imageFriends, layout, "ImageFriends");

    for (ScrollView* row : {&_panelPlayer, &_panelFriends})
    {
        InitNamed(*row, layout, row == &_panelPlayer ? "PanelPlayer" : "PanelFriends");
        // A content width of kRowStart leaves nothing to scroll until ListArrived widens the row.
        row->SetContentSize(UISize(kRowStart, row->GetFrame().height));
        row->SetDelegate(this);
        // A tile scrolled partly out of its row is cut at the row's end (the page's edge).
        row->SetClipSubviews(true);
    }

    InitNamed(_labelLogin, layout, "LabelLogin");
    InitNamed(_labelLoginDescription, layout, "LabelLoginDescription");
    InitNamed(_buttonLogin, layout, "ButtonLogin");
    _buttonLogin.SetDelegate(this);
    InitNamed(_labelEmpty, layout, "LabelEmpty");
    _labelEmpty.SetVisible(false);

    AddSubview(_background);
    AddSubview(_panelPlayer);
    AddSubview(_labelLoginDescription);
    AddSubview(_panelFriends);
    AddSubview(_labelTitle);
    AddSubview(_labelLogin);
    AddSubview(_labelEmpty);
    AddSubview(_buttonLogin);
    AddSubview(_buttonBack);

    LayOutRow("SelectorPlayer", _imagePlayer, _panelPlayer, _ownTiles);
    LayOutRow("SelectorFriends", _imageFriends, _panelFriends, _friendTiles);

    // The dialog is added last and centred on the panel.
    InitNamed(_loginErrorDialog, layout, "LoginErrorDialog");
    _loginErrorDialog.SetVisible(false);
    _loginErrorDialog.SetCenter(GetCenter());
    AddSubview(_loginErrorDialog);
    UpdateViewAnchors(true, true);

    // Init placed the panel one frame height above its place, so that is the hidden position, and
    // the shown one is a full height lower.
    _hiddenPosition = GetPosition();
    _shownPosition = UIPoint(_hiddenPosition.x, _hiddenPosition.y + GetFrame().height);
}

void SolutionsView::LayOutRow(const char* selector, ImageView& image, ScrollView& row, LevelSelectorButton* tiles)
{
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("GameScene", GetName());
    Containers::DataDictionary* relative = RequiredEntry(RequiredEntry(layout, selector), "Relative");
    // The four measures are percentages of the native screen, as in LayOutTiles.
    const float w = RealAt(relative, "W") * ScreenW() * 0.01f;
    const float h = RealAt(relative, "H") * ScreenH() * 0.01f;
    const float x = RealAt(relative, "X") * ScreenW() * 0.01f;
    const float y = RealAt(relative, "Y") * ScreenH() * 0.01f;
    const UIRect imageFrame = image.GetFrame();
    // Centres the row image in a square of side w at the row's start.
    image.SetPosition(UIPoint((w - imageFrame.width) / 2.0f, (w - imageFrame.height) / 2.0f));
    row.AddSubview(image);
    for (int i = 0; i < RowTiles; ++i)
    {
        LevelSelectorButton& tile = tiles[i];
        // Names count from 1, and both rows use the same prefix, so tile 0 of either row is
        // "SolutionFramesFriends1".
        tile.SetViewName(lang::Format("SolutionFramesFriends{0}", i + 1).format());
        // Tiles start after the image's share of the screen width and are w apart. For example,
        // tile 2 is at x + kRowStart × screen width + 2w, cut to whole pixels.
        tile.Init(UIRect(static_cast<float>(static_cast<int>(x + kRowStart * ScreenW() + i * w)),
                         static_cast<float>(static_cast<int>(y)), w, h));
        ResetSolutionTile(tile, LevelSelectorButton::TYPE_EMPTY, false);
        tile.SetTrashCanVisible(false);
        tile.SetDelegate(this);
        row.AddSubview(tile);
    }
}

void SolutionsView::ResetTiles()
{
    // Empties the tiles only. The records in _own and _friends stay, so ButtonPressed can still
    // find them by index.
    for (int i = 0; i < RowTiles; ++i)
    {
        ResetSolutionTile(_ownTiles[i], LevelSelectorButton::TYPE_EMPTY, false);
        ResetSolutionTile(_friendTiles[i], LevelSelectorButton::TYPE_EMPTY, false);
    }
}

void SolutionsView::ShowLoginViews(bool shown)
{
    _buttonLogin.SetVisible(shown);
    _labelLogin.SetVisible(shown);
    _labelLoginDescription.SetVisible(shown);
}

void SolutionsView::Show(bool animated)
{
    const gw::GameState* state = CurrentGameState();
    const int level = CurrentLevelIndex();
    // The level counts as done when its status is above 2. The index is range-checked before the
    // state array is read.
    const bool done = state && level >= 0 && level < gw::LocationInfo::MaxLevels &&
                      state->locationState.levels[level].status > 2;
    gw::AnalyticsUtils::Parameters parameters;
    parameters.put("LevelID", gw::GameStateUtils::CurrentLevelID());
    // "yes" stands for a level not done yet.
    parameters.put("LevelCompleted", done ? "no" : "yes");
    gw::AnalyticsUtils::LogEvent("Access Solutions Screen", parameters);

    ResetTiles();
    SetDownloadDelegate(true);
    _loginErrorDialog.SetVisible(false);
    SetVisible(true);
    // Touch stays off until the show animation ends (AnimationFinished) or, without animation,
    // until the move below is done.
    SetInteraction(false);
    _panelPlayer.Show(animated);
    _panelFriends.Show(animated);
    if (state)
        _labelTitle.SetText(state->levelInfo.title);

    // A hide still running is stopped first; otherwise its finish would hide the panel and report
    // it closed after this show.
    CancelIfRunning(_hideAnimation);
    if (animated)
    {
        CancelIfRunning(_showAnimation);
        _showAnimation = Animator::Instance()->Animate(this, MoveTo(*this, _shownPosition), this);
    }
    else
    {
        SetPosition(_shownPosition);
        SetInteraction(true);
    }

    gw::GameCenter* gameCenter = gw::GameCenter::Instance();
    // Lists are asked for only when the service is available and logged in; otherwise the login
    // views replace them.
    if (gameCenter->IsAvailable() && gameCenter->GetState() == gw::GameCenter::StateLoggedIn)
    {
        ShowLoginViews(false);
        ShowSolutions();
    }
    else
    {
        HideSolutions();
        _labelEmpty.SetVisible(false);
        ShowLoginViews(true);
    }
}

void SolutionsView::ShowSolutions()
{
    // Clears records from any earlier request. Their tiles were already emptied by Show or by the
    // login handlers.
    HideSolutions();
    _solutionsChanged = false;
    _listsAnswered = 0;
    _listFailed = false;
    _anyListed = false;
    _labelEmpty.SetVisible(false);
    lang::String chapter;
    lang::String level;
    CurrentLevelSlugs(chapter, level);
    SharingManager* sharing = SharingManager::Instance();
    // Asks for up to RowTiles entries of each list, friends' first (false) and then the player's
    // own (true). The new IDs make late replies to earlier requests fall through in ListAnswered,
    // ListArrived and UpdateSolutions.
    _friendsRequest = sharing->DownloadSolutionList(chapter, level, 0, RowTiles, false);
    _ownRequest = sharing->DownloadSolutionList(chapter, level, 0, RowTiles, true);
}

void SolutionsView::HideSolutions()
{
    lang::MutexLock lock(_recordLock);
    ClearRecords(_arrived);
    ClearRecords(_own);
    ClearRecords(_friends);
}

void SolutionsView::SolutionListDownloadCompleted(const DownloadOperation* operation)
{
    // Network thread: copy the list, match it to the request on the main thread.
    const int request = operation->GetOperationID();
    const lang::String localPlayer = gw::GameCenter::Instance()->GetPlayerId();
    lang::Array<SolutionListEntry> entries;
    const lang::Array<gw::SolutionInfo>& solutions = operation->GetSolutions();
    for (int i = 0; i < solutions.size(); ++i)
        entries.add(SolutionListEntry{solutions[i].playerId, solutions[i].alias, solutions[i].stars});
    // Captures copies of the ID, player and entries, so the posted call does not depend on the
    // operation staying alive.
    _handoff.Post([this, request, localPlayer, entries] { ListArrived(request, localPlayer, entries); });
}

void SolutionsView::SolutionListDownloadFailed(const DownloadOperation* operation)
{
    // Network thread.
    const int request = operation->GetOperationID();
    // A failed list counts as answered with nothing listed.
    _handoff.Post([this, request] { ListAnswered(request, true, false); });
}

void SolutionsView::ListAnswered(int request, bool failed, bool listed)
{
    // A negative request matches nothing, because IDs are reset to -1 after a failed login.
    if (request < 0 || (request != _friendsRequest && request != _ownRequest))
        return;
    ++_listsAnswered;
    _listFailed = _listFailed || failed;
    _anyListed = _anyListed || listed;
    // An empty page says why once it is known: a list that could not be
    // fetched, or two that hold nothing.
    const bool known = _listFailed || _listsAnswered >= 2;
    if (!known || _anyListed)
    {
        _labelEmpty.SetVisible(false);
        return;
    }
    // For example, an empty own list followed by an empty friends list gives "SOLUTIONS_NONE_YET".
    // One failed list with nothing listed yet shows an offline or no-server text at once, and a
    // later list with entries hides it again.
    _labelEmpty.SetText(!_listFailed                    ? "SOLUTIONS_NONE_YET"
                        : gw::AppConfig::HasServer() ? "SOLUTIONS_OFFLINE"
                                                     : "SOLUTIONS_NO_SERVER");
    _labelEmpty.SetVisible(true);
}

void SolutionsView::ListArrived(int request, const lang::String& localPlayer,
                                const lang::Array<SolutionListEntry>& entries)
{
    if (request != _friendsRequest && request != _ownRequest)
        return;
    ListAnswered(request, false, entries.size() > 0);
    // Entries are sorted by comparing their player to the local one, not by which request they
    // answer. Each call fills tiles from the first one again.
    int own = 0;
    int friends = 0;
    for (int i = 0; i < entries.size(); ++i)
    {
        const SolutionListEntry& entry = entries[i];
        if (entry.playerId == localPlayer)
        {
            if (own >= RowTiles)
                continue;
            LevelSelectorButton& tile = _ownTiles[own++];
            // A TYPE_ADD tile is a visible, untouchable placeholder that shows the stars until
            // UpdateSolutions builds the solution tile.
            ResetSolutionTile(tile, LevelSelectorButton::TYPE_ADD, true);
            tile.SetStarCount(entry.stars);
        }
        else if (friends < RowTiles)
        {
            LevelSelectorButton& tile = _friendTiles[friends++];
            ResetSolutionTile(tile, LevelSelectorButton::TYPE_ADD, true);
            tile.SetStarCount(entry.stars);
            tile.SetTitle(entry.alias);
        }
    }
    if (own > 0)
    {
        const UIRect last = _ownTiles[own - 1].GetRealFrame();
        // The row scrolls exactly to the right edge of its last filled tile.
        _panelPlayer.SetContentSize(UISize(last.x + last.width, _panelPlayer.GetFrame().height));
    }
    if (friends > 0)
    {
        const UIRect last = _friendTiles[friends - 1].GetRealFrame();
        _panelFriends.SetContentSize(UISize(last.x + last.width, _panelFriends.GetFrame().height));
    }
    // Solutions that arrived before their list turn their placeholders back
    // into solution tiles in the next update.
    lang::MutexLock lock(_recordLock);
    if (_own.size() > 0 || _friends.size() > 0 || _arrived.size() > 0)
        _solutionsChanged = true;
}

void SolutionsView::SolutionDownloadCompleted(const DownloadOperation* operation)
{
    // Network thread: the record is sorted into its row on the main thread.
    SolutionRecord* record = SolutionRecord::Copy(*operation);
    lang::MutexLock lock(_recordLock);
    // _arrived owns the record until UpdateSolutions sorts it into a row or deletes it.
    _arrived.add(record);
    _solutionsChanged = true;
}

void SolutionsView::Update(float dt)
{
    View::Update(dt);
    if (_solutionsChanged)
        UpdateSolutions();
}

void SolutionsView::UpdateSolutions()
{
    const lang::String localPlayer = gw::GameCenter::Instance()->GetPlayerId();
    lang::MutexLock lock(_recordLock);
    for (int i = 0; i < _arrived.size(); ++i)
    {
        SolutionRecord* record = _arrived[i];
        // The row is chosen by the record's owner against the local player, the same test
        // ListArrived uses.
        lang::Array<SolutionRecord*>& row = record->info.owner == localPlayer ? _own : _friends;
        // Records for requests that are no longer current, and records past a full row, are
        // deleted here.
        const bool current = record->request == _friendsRequest || record->request == _ownRequest;
        if (current && row.size() < RowTiles)
            row.add(record);
        else
            delete record;
    }
    _arrived.clear();
    struct Row
    {
        lang::Array<SolutionRecord*>* records;
        LevelSelectorButton* tiles;
    };
    for (const Row& row : {Row{&_own, _ownTiles}, Row{&_friends, _friendTiles}})
    {
        const int n = std::min(row.records->size(), static_cast<int>(RowTiles));
        for (int i = 0; i < n; ++i)
            if (row.tiles[i].GetType() != LevelSelectorButton::TYPE_SOLUTION)
                BuildSolutionTile(row.tiles[i], LevelSelectorButton::TYPE_SOLUTION, *(*row.records)[i]);
    }
    _solutionsChanged = false;
}

void SolutionsView::ButtonPressed(int id)
{
    if (id == _buttonBack.GetID())
    {
        SetInteraction(false);
        // Marks the close as coming from the back button, so ReportClosed passes true to the
        // scene.
        _backPressed = true;
        Hide(true);
        return;
    }
    if (id == _buttonLogin.GetID())
    {
        gw::GameCenter* gameCenter = gw::GameCenter::Instance();
        // There are three cases: already logged in shows the lists, an unavailable service shows
        // the error dialog, and otherwise a login starts and the view observes its result.
        if (gameCenter->GetState() == gw::GameCenter::StateLoggedIn)
        {
            ShowLoginViews(false);
            ShowSolutions();
        }
        else if (!gameCenter->IsAvailable())
            _loginErrorDialog.SetVisible(true);
        else
        {
            gameCenter->AddObserver(this);
            _observing = true;
            _loginRequested = true;
            gameCenter->LogIn();
            ShowLoginViews(false);
        }
        return;
    }
    for (int i = 0; i < RowTiles; ++i)
    {
        // A tile whose record is gone (the lists were emptied) does nothing.
        if (id == _ownTiles[i].GetID())
        {
            TilePressed(LevelLoadingScene::LOCATION_OWN_SOLUTION, "Access Own Solution",
                        i < _own.size() ? _own[i] : nullptr);
            return;
        }
    }
    for (int i = 0; i < RowTiles; ++i)
    {
        if (id == _friendTiles[i].GetID())
        {
            TilePressed(LevelLoadingScene::LOCATION_FRIEND_SOLUTION, "Access Friend Solution",
                        i < _friends.size() ? _friends[i] : nullptr);
            return;
        }
    }
}

void SolutionsView::TilePressed(int location, const char* event, SolutionRecord* record)
{
    if (!record)
        return;
    // The file name is copied before Hide, because Hide(false) empties the tiles. The panel hides
    // even when no loading was started.
    const lang::String solutionFile = record->info.levelFile;
    gw::AnalyticsUtils::Parameters parameters;
    parameters.put("LevelID", gw::GameStateUtils::CurrentLevelID());
    parameters.put("SolutionID", solutionFile);
    gw::AnalyticsUtils::LogEvent(event, parameters);
    StartSolutionLoading(location, solutionFile);
    Hide(false);
}

void SolutionsView::Hide(bool animated)
{
    // Unregistering first stops new records from reaching _arrived while the panel closes.
    SetDownloadDelegate(false);
    _panelPlayer.Hide(animated);
    _panelFriends.Hide(animated);
    CancelIfRunning(_showAnimation);
    if (animated)
    {
        CancelIfRunning(_hideAnimation);
        // With animation, hiding the panel, emptying the tiles and reporting wait for
        // AnimationFinished.
        _hideAnimation = Animator::Instance()->Animate(this, MoveTo(*this, _hiddenPosition), this);
        return;
    }
    SetPosition(_hiddenPosition);
    SetVisible(false);
    ResetTiles();
    ReportClosed();
}

void SolutionsView::ReportClosed()
{
    // The flag is read and cleared, so a later close not caused by the back button reports false.
    const bool back = _backPressed;
    _backPressed = false;
    // Nothing is reported when the parent scene is not a GameScene.
    if (GameScene* scene = dynamic_cast<GameScene*>(GetParentScene()))
        scene->ReturnFromSolutions(back);
}

void SolutionsView::AnimationFinished(int id)
{
    // 0 is the "none" ID, and matching against the stored IDs ignores finishes of animations that
    // were already replaced or cancelled.
    if (id == 0)
        return;
    if (id == _showAnimation)
    {
        _showAnimation = 0;
        SetInteraction(true);
    }
    else if (id == _hideAnimation)
    {
        _hideAnimation = 0;
        SetVisible(false);
        ResetTiles();
        for (ScrollView* row : {&_panelPlayer, &_panelFriends})
            row->SetContentSize(UISize(kRowStart, row->GetFrame().height));
        ReportClosed();
    }
}

void SolutionsView::GameCenterLoginSuccessful()
{
    // Clearing the flag keeps a later failure from showing the error dialog for this login.
    _loginRequested = false;
    _loginErrorDialog.SetVisible(false);
    ShowLoginViews(false);
    ShowSolutions();
}

void SolutionsView::GameCenterLoginFailed(const char*)
{
    HideSolutions();
    // The records are gone: no tile built from one may stay pressable, and
    // replies to the requests made before come to nothing.
    _friendsRequest = -1;
    _ownRequest = -1;
    ResetTiles();
    // With no records left this builds nothing, and it clears _solutionsChanged.
    UpdateSolutions();
    ShowLoginViews(true);
    // The dialog appears only for a login started from the login button.
    if (_loginRequested)
        _loginErrorDialog.SetVisible(true);
    _loginRequested = false;
}

} // namespace UI
