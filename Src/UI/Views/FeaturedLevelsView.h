#ifndef UI_FEATUREDLEVELSVIEW_H
#define UI_FEATUREDLEVELSVIEW_H

#include "Views/MainThreadHandoff.h"
#include "CustomUIComponents/LevelSelectorButton.h"
#include "CustomUIComponents/MessageDialog.h"
#include "CustomUIComponents/OutlineLabelView.h"
#include "CustomUIComponents/ParsingErrorDialog.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDScrollView.h"
#include "WDView.h"

#include <Sharing/SharingManagerDelegate.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationState.h>

#include <atomic>
#include <memory>

namespace UI
{

/**
 * The featured levels, "FeaturedLevelsView": the eight levels of the pack
 * the sharing service publishes, as level tiles with a keep button each
 * that copies the level into the downloaded levels. While fewer than eight
 * are stored a spinning indicator shows instead of tiles, and every rebuild
 * asks the sharing manager for the pack again.
 *
 * The view keeps its own copies of the featured and downloaded lists; the
 * game state's current list becomes the featured list only when a level is
 * opened. Lists are read and written under the sharing manager's storage
 * lock.
 *
 * The view is a download delegate of the sharing manager for its whole
 * life. The pack callbacks arrive on network threads (the begin notice on
 * the thread that asked): they post their rebuild, indicator and dialog
 * changes to the main thread's task queue.
 */
class FeaturedLevelsView : public View,
                           public ButtonDelegate,
                           public AnimatorDelegate,
                           public ScrollViewDelegate,
                           public SharingManagerDelegate,
                           public MessageDialogDelegate
{
public:
    enum
    {
        TileCount = 8,
        /** A keep finds no room once the downloaded list holds more levels than this. */
        MaxKeptLevels = 95
    };

    FeaturedLevelsView();
    ~FeaturedLevelsView() override;

    /** Joins the download delegates and builds the views from the layout entry "FeaturedLevelsView" of "FeaturedLevelsScene". */
    void Init(const UIRect& frame) override;
    using View::Init;
    /** The children, then a pending refresh while the view is visible. */
    void Update(float dt) override;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "FeaturedLevelsView"; }

    void ButtonPressed(int id) override;
    void AnimationFinished(int) override {}
    void ScrollViewMoved(int) override {}

    void FeaturedLevelsPackDownloadBegins() override;
    void FeaturedLevelDownloadCompleted(const DownloadOperation* operation) override;
    void FeaturedLevelsPackDownloadCompleted(const DownloadOperation* operation) override;
    void FeaturedLevelsPackDownloadFailed(const DownloadOperation* operation) override;

    void MessageConfirmed(int id) override;
    void MessageCanceled(int id) override;

    /**
     * Reloads both lists, marks the featured list visited, merges and saves
     * the progress, and sets the tiles and keep buttons up; asks for the
     * pack while fewer than eight featured levels are stored.
     */
    void Refresh();
    /** Shows the message that a featured level could not be read. */
    void ShowParsingError();

    void RequestRefresh() { _refreshPending = true; }
    bool IsRefreshPending() const { return _refreshPending; }

    LevelSelectorButton& GetTile(int i) { return _tiles[i]; }
    Button& GetKeepButton(int i) { return _keepButtons[i]; }
    ScrollView& GetLevelPanel() { return _panel; }
    ImageView& GetDownloadIndicator() { return _indicator; }
    Button& GetBackButton() { return _backButton; }
    MessageDialog& GetStorageFullDialog() { return _storageFull; }
    MessageDialog& GetParsingErrorDialog() { return _parsingError; }
    MessageDialog& GetDownloadFailedDialog() { return _downloadFailed; }
    const gw::LocationInfo& GetFeatured() const { return _featured; }
    const gw::LocationInfo& GetDownloaded() const { return _downloaded; }

private:
    std::atomic<bool> _refreshPending;
    MessageDialog _storageFull;
    ParsingErrorDialog _parsingError;
    MessageDialog _downloadFailed;
    View _background;
    ImageView _backgroundLined;
    ImageView _backgroundSide;
    ImageView _backgroundBinding;
    OutlineLabelView _title;
    Button _backButton;
    ScrollView _panel;
    ImageView _indicator;
    LevelSelectorButton _tiles[TileCount];
    Button _keepButtons[TileCount];
    gw::LocationInfo _featured;
    gw::LocationState _featuredState;
    gw::LocationInfo _downloaded;
    gw::LocationState _downloadedState;
    /** The indicator's endless spin; 0 when none. */
    int _spinAnimation;
    /** Tasks posted by the sharing callbacks reach the view only while this lives. */
    MainThreadHandoff _handoff;

    /** Runs change on the main thread at the next drain of its task queue, unless the view is gone. */
    void Post(void (FeaturedLevelsView::*change)());
    void ShowIndicator();
    void PackArrived();
    void PackFailed();
    void HideDialogs();
    int ShownCount() const;
    void OpenLevel(int index);
    void KeepLevel(int index);
};

} // namespace UI

#endif
