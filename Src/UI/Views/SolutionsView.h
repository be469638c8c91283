#ifndef UI_SOLUTIONSVIEW_H
#define UI_SOLUTIONSVIEW_H

#include "CustomUIComponents/LevelSelectorButton.h"
#include "CustomUIComponents/MessageDialog.h"
#include "CustomUIComponents/OutlineLabelView.h"
#include "Views/SolutionTiles.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDScrollView.h"
#include "WDView.h"

#include <Sharing/GameCenter.h>
#include <Sharing/SharingManagerDelegate.h>

#include <lang/Array.h>
#include <lang/Mutex.h>

#include <atomic>

class GameScreenController;

namespace UI
{

/**
 * The solutions of the level being played, a panel of the game screen
 * (layout "GameScene" entry "SolutionsView"): a row of up to 10 of the
 * player's own uploaded solutions and a row of up to 10 of Game Center
 * friends'. It slides down over the game screen, asks for both lists, shows
 * a placeholder tile per listed solution and turns each into a solution tile
 * once that solution's files are downloaded; a tile opens its solution
 * through the loading screen (location 6 own, 7 a friend's). Without a login
 * the rows give way to a login text and button. Closing tells the game scene
 * ReturnFromSolutions (true after the back button).
 *
 * Threads: the sharing callbacks arrive on network threads. They copy what
 * they need (a downloaded solution's record under the record lock) and hand
 * every view change to the main thread's task queue; requests are matched
 * there, so a reply to a request made before the latest one changes
 * nothing. Game Center reports on the main thread. The view never calls the
 * sharing manager while it holds its record lock.
 */
class SolutionsView : public View,
                      public ButtonDelegate,
                      public AnimatorDelegate,
                      public ScrollViewDelegate,
                      public gw::GameCenterObserver,
                      public SharingManagerDelegate
{
public:
    enum
    {
        RowTiles = 10
    };

    SolutionsView();
    ~SolutionsView() override;

    void Init(const UIRect& frame) override;
    using View::Init;
    void Update(float dt) override;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "SolutionsView"; }

    void ButtonPressed(int id) override;
    void AnimationFinished(int id) override;
    void ScrollViewMoved(int) override {}
    void GameCenterLoginSuccessful() override;
    void GameCenterLoginFailed(const char* message) override;
    void SolutionListDownloadCompleted(const DownloadOperation* operation) override;
    void SolutionListDownloadFailed(const DownloadOperation* operation) override;
    void SolutionDownloadCompleted(const DownloadOperation* operation) override;
    void SolutionDownloadFailed(const DownloadOperation*) override {}

    void SetGame(GameScreenController* controller) { _controller = controller; }
    /** Empties both lists and asks for the friends' and the player's own solutions of the current level. */
    void ShowSolutions();
    /** Empties both lists (the tiles stay as they are). */
    void HideSolutions();
    /** Turns the tiles of the records that arrived into solution tiles (main thread). */
    void UpdateSolutions();

    LevelSelectorButton& GetOwnTile(int i) { return _ownTiles[i]; }
    LevelSelectorButton& GetFriendTile(int i) { return _friendTiles[i]; }
    Button& GetBackButton() { return _buttonBack; }
    Button& GetLoginButton() { return _buttonLogin; }
    OutlineLabelView& GetLoginLabel() { return _labelLogin; }
    OutlineLabelView& GetLoginDescription() { return _labelLoginDescription; }
    /** Why both rows stay empty once both lists have answered: no connection, or no solutions yet. */
    OutlineLabelView& GetEmptyLabel() { return _labelEmpty; }
    MessageDialog& GetLoginErrorDialog() { return _loginErrorDialog; }
    ScrollView& GetPlayerPanel() { return _panelPlayer; }
    ScrollView& GetFriendsPanel() { return _panelFriends; }
    OutlineLabelView& GetTitle() { return _labelTitle; }
    int GetFriendsRequest() const { return _friendsRequest; }
    int GetOwnRequest() const { return _ownRequest; }
    int GetShowAnimation() const { return _showAnimation; }
    int GetHideAnimation() const { return _hideAnimation; }
    /** Records held per row (main thread). */
    int GetOwnRecordCount() const { return _own.size(); }
    int GetFriendRecordCount() const { return _friends.size(); }

private:
    std::atomic<bool> _solutionsChanged;
    lang::Mutex _recordLock;
    /** Downloaded solutions not yet sorted into the rows, under the record lock. */
    lang::Array<SolutionRecord*> _arrived;
    lang::Array<SolutionRecord*> _own;
    lang::Array<SolutionRecord*> _friends;
    bool _backPressed;
    int _showAnimation;
    int _hideAnimation;
    UIPoint _shownPosition;
    UIPoint _hiddenPosition;
    View _background;
    ImageView _backgroundLined;
    ImageView _backgroundTop;
    ImageView _backgroundBinding;
    OutlineLabelView _labelTitle;
    Button _buttonBack;
    ImageView _imagePlayer;
    ImageView _imageFriends;
    ScrollView _panelPlayer;
    ScrollView _panelFriends;
    OutlineLabelView _labelLogin;
    OutlineLabelView _labelLoginDescription;
    OutlineLabelView _labelEmpty;
    LevelSelectorButton _ownTiles[RowTiles];
    LevelSelectorButton _friendTiles[RowTiles];
    MessageDialog _loginErrorDialog;
    Button _buttonLogin;
    GameScreenController* _controller;
    int _friendsRequest;
    int _ownRequest;
    // Of the latest two list requests (main thread): how many have answered,
    // whether one failed, and whether any listed a solution.
    int _listsAnswered = 0;
    bool _listFailed = false;
    bool _anyListed = false;
    bool _loginRequested;
    bool _downloadDelegate;
    bool _observing;
    MainThreadHandoff _handoff;

    /** A list request answered (main thread): ignored unless it is one of the latest two. */
    void ListAnswered(int request, bool failed, bool listed);
    void LayOutRow(const char* selector, ImageView& image, ScrollView& row, LevelSelectorButton* tiles);
    void ResetTiles();
    void ShowLoginViews(bool shown);
    void ListArrived(int request, const lang::String& localPlayer, const lang::Array<SolutionListEntry>& entries);
    void TilePressed(int location, const char* event, SolutionRecord* record);
    void ReportClosed();
    static void ClearRecords(lang::Array<SolutionRecord*>& records);
    void SetDownloadDelegate(bool registered);
};

} // namespace UI

#endif
