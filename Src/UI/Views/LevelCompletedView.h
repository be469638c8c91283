#ifndef UI_LEVELCOMPLETEDVIEW_H
#define UI_LEVELCOMPLETEDVIEW_H

#include "CustomUIComponents/LevelSelectorButton.h"
#include "CustomUIComponents/MessageDialog.h"
#include "CustomUIComponents/OutlineLabelView.h"
#include "CustomUIComponents/TellingWhenDisabled.h"
#include "Views/SolutionTiles.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDLabelView.h"
#include "WDView.h"

// The controller brings the screen transitions' value animation.
#include <GameScreen/GameScreenController.h>
#include <Sharing/GameCenter.h>
#include <Sharing/SharingManagerDelegate.h>

#include <lang/Array.h>
#include <lang/Mutex.h>

#include <atomic>


class GameScreenController;

namespace UI
{

/**
 * The results' forward button: greyed while the next level is locked, and a
 * press on it then still reaches its delegate (which tells the player why).
 */
class ResultsForwardButton : public TellingWhenDisabled<Button>
{
};

/**
 * The results over the game screen, layout "GameScene" entry
 * "LevelCompletedView": a hero flies from where the level was completed
 * into the result panel, the panel fades in, up to three stars pop in, then
 * the buttons: menu, retry and (chapter levels) forward. Downloaded and
 * featured levels use the "WoW" menu and retry buttons and have no forward.
 * An improved result that completes the chapter unlocks its rewards.
 *
 * The solution panel ("PanelSolution") slides in at the top right for
 * chapter levels while Game Center is available: a login prompt, or three
 * small tiles with friends' solutions of the level and an icon that opens
 * the full solutions view. The share button uploads the solution just
 * played, and an improved result is shared by itself when the player's
 * automatic sharing is on.
 *
 * Threads: everything runs on the main thread except the sharing
 * callbacks, which arrive on network threads. They copy what they need (a
 * downloaded solution's record under the record lock) and hand every view
 * change to the main thread's task queue, where replies are matched to the
 * latest request. Game Center reports on the main thread. The view never
 * calls the sharing manager while it holds its record lock.
 */
class LevelCompletedView : public View,
                           public ButtonDelegate,
                           public AnimatorDelegate,
                           public gw::GameCenterObserver,
                           public SharingManagerDelegate
{
public:
    LevelCompletedView();
    ~LevelCompletedView() override;

    /** Back keys press the visible menu button; keys are swallowed while the hero flies. */
    bool KeyDown(const Event& event) override;
    void Init(const UIRect& frame) override;
    using View::Init;
    void Update(float dt) override;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "LevelCompletedView"; }

    void ButtonPressed(int id) override;
    void AnimationStarted(int id) override;
    void AnimationFinished(int id) override;
    void GameCenterLoginSuccessful() override;
    void GameCenterLoginFailed(const char* message) override;
    void SolutionUploadBegins() override;
    void SolutionUploadCompleted(const UploadOperation* operation) override;
    void SolutionUploadFailed(const UploadOperation* operation) override;
    void SolutionListDownloadCompleted(const DownloadOperation* operation) override;
    void SolutionListDownloadFailed(const DownloadOperation* operation) override;
    void SolutionDownloadCompleted(const DownloadOperation* operation) override;
    void SolutionDownloadFailed(const DownloadOperation*) override {}

    void SetGame(GameScreenController* controller) { _controller = controller; }
    void SetLevelImproved(bool improved) { _levelImproved = improved; }
    void SetDisableShare(bool disabled) { _shareDisabled = disabled; }
    /**
     * The solutions view has closed: the friends' solutions are asked for
     * again; the share row stays as it was (offered, sending, sent or failed).
     */
    void ReturnFromSolutions(bool closedByBack);

    /** The forward rule of a chapter level on the current game state. */
    static bool CanGoForward();

    bool IsHeroAnimating() const { return _heroAnimating; }
    Button& GetMenuButton() { return _buttonMenu; }
    Button& GetMenuWoWButton() { return _buttonMenuWoW; }
    Button& GetRetryButton() { return _buttonRetry; }
    Button& GetRetryWoWButton() { return _buttonRetryWoW; }
    Button& GetForwardButton() { return _buttonForward; }
    Button& GetShareButton() { return _buttonShare; }
    ImageView& GetStar(int k) { return _stars[k]; }
    ImageView& GetEmptyStar(int k) { return _emptyStars[k]; }
    ImageView& GetBestResult() { return _bestResult; }
    ImageView& GetFlyingHero() { return _flyingHero; }
    View& GetResultPanel() { return _resultPanel; }
    View& GetSolutionPanel() { return _solutionPanel; }
    int GetStarAnimation(int k) const { return _starAnimations[k]; }
    LabelView& GetShareLabel() { return _labelShare; }
    LabelView& GetSharingLabel() { return _labelSharingSolution; }
    LabelView& GetSharingCompletedLabel() { return _labelSharingSolutionCompleted; }
    LevelSelectorButton& GetSolutionTile(int i) { return _solutionTiles[i]; }
    Button& GetFriendSolutionIcon() { return _friendSolutionIcon; }
    Button& GetLoginButton() { return _buttonLogin; }
    OutlineLabelView& GetLoginLabel() { return _labelLogin; }
    OutlineLabelView& GetLoginDescription() { return _labelLoginDescription; }
    OutlineLabelView& GetSolutionsOfflineLabel() { return _labelSolutionsOffline; }
    MessageDialog& GetLoginErrorDialog() { return _loginErrorDialog; }
    MessageDialog& GetLockedDialog() { return _lockedDialog; }
    int GetPanelSlideAnimation() const { return _panelSlide; }
    int GetSolutionListRequest() const { return _solutionListRequest; }
    bool IsShareDisabled() const { return _shareDisabled; }
    /** Friends' solutions downloaded for the current request (main thread). */
    int GetSolutionRecordCount();

private:
    lang::Mutex _recordLock;
    std::atomic<bool> _solutionsReady;
    /** Owned; appended on network threads, under the record lock. */
    lang::Array<SolutionRecord*> _records;
    bool _levelImproved;
    View _resultPanel;
    // The card behind the stars and buttons, and its footer: pictures.
    ImageView _panelBackground;
    ImageView _backgroundBottom;
    ImageView _panelHero;
    ImageView _flyingHero;
    Button _buttonMenu;
    Button _buttonMenuWoW;
    Button _buttonRetry;
    Button _buttonRetryWoW;
    ResultsForwardButton _buttonForward;
    Button _buttonShare;
    // The sharing labels lie on the panel's light card: outlined, like every
    // other text the game draws over a picture.
    OutlineLabelView _labelShare;
    OutlineLabelView _labelSharingSolution;
    OutlineLabelView _labelSharingSolutionCompleted;
    int _starAnimations[3];
    ImageView _emptyStars[3];
    ImageView _stars[3];
    ImageView _bestResult;
    int _panelSlide;
    View _solutionPanel;
    ImageView _panelImage;
    OutlineLabelView _labelLoginDescription;
    OutlineLabelView _labelLogin;
    Button _buttonLogin;
    Button _friendSolutionIcon;
    // Where the tiles would be: says that the friends' solutions could not be fetched.
    OutlineLabelView _labelSolutionsOffline;
    LevelSelectorButton _solutionTiles[3];
    MessageDialog _loginErrorDialog;
    // Why the forward button is greyed, shown when it is pressed.
    MessageDialog _lockedDialog;
    bool _shareDisabled;
    UIPoint _resultPanelPosition;
    UIPoint _panelHiddenPosition;
    UIPoint _panelShownPosition;
    GameScreenController* _controller;
    gw::GameScreenTransitionsUtils::ValueAnim _heroAnimation;
    bool _heroAnimating;
    UIPoint _heroDelta;
    UIPoint _heroStartPosition;
    UIPoint _heroStartCentre;
    int _starCount;
    int _solutionListRequest;
    bool _loginRequested;
    bool _downloadDelegate;
    bool _uploadDelegate;
    bool _observing;
    MainThreadHandoff _handoff;

    bool InChapter() const;
    void ShowPanels();
    void ShowStars(int n);
    void ShowButtons();
    void HideButtons();
    void PopIn(Button& button);
    void ForwardPressed();
    /** Tells the player why the next level is locked. */
    void ShowWhyLocked();
    /** Rewards of a chapter completed by an improved result; a failed save keeps them in memory. */
    void ApplyChapterRewards();

    void InitSolutionPanel(Containers::DataDictionary* layout);
    void ShowPanelContents();
    void SolutionPanelPressed(int id);
    /** The friends' solutions, then the share row decided for this result. */
    void ShowSolutions();
    /** Asks for the friends' solutions of the level and shows their tiles and icon. */
    void RequestSolutions();
    void UpdateSolutions();
    void ListArrived(int request, const lang::Array<SolutionListEntry>& entries);
    void ListFailed(int request);
    void ResetSolutionTiles();
    void ClearRecords();
    void ShowLoginViews(bool shown);
    /**
     * The result shares by itself: an improved result, the switch on and a
     * sharing server to send to (without one nothing is sent unasked).
     */
    bool SharesByItself() const;
    /** Automatic sharing is due: it shares by itself and share is not disabled. */
    bool AutoShareDue() const;
    void UploadSolution();
    void SetDownloadDelegate(bool registered);
    void SetUploadDelegate(bool registered);
};

} // namespace UI

#endif
