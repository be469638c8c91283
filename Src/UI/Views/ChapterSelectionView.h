#ifndef UI_CHAPTERSELECTIONVIEW_H
#define UI_CHAPTERSELECTIONVIEW_H

#include "CustomUIComponents/OutlineLabelView.h"
#include "CustomUIComponents/PageControl.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDScrollView.h"
#include "WDView.h"

#include <Sharing/SharingManagerDelegate.h>

#include <lang/Ptr.h>

#include <atomic>
#include <cstdint>

namespace UI
{

/**
 * The chapter selection's view "ChapterSelectionView": seven books on a
 * horizontally paged strip (the four chapters, the featured, downloaded and
 * own levels), the stars of the chapter on the current page or an
 * information text for the other books, the total stars, seven page dots
 * and a back button. A book that is not open is a disabled button with a
 * lock overlay; pressing an open book loads its list into the game state
 * and pushes the matching list screen.
 *
 * The view is a download delegate of the sharing manager from Init until
 * it is destroyed. The featured-level callbacks come from network threads:
 * they only set atomic flags, and every view change happens in Refresh on
 * the main thread.
 */
class ChapterSelectionView : public View,
                             public ButtonDelegate,
                             public AnimatorDelegate,
                             public ScrollViewDelegate,
                             public SharingManagerDelegate
{
public:
    enum
    {
        BookCount = 7,
        FeaturedBook = 4,
        DownloadedBook = 5,
        OwnLevelsBook = 6
    };

    ChapterSelectionView();
    ~ChapterSelectionView() override;

    /**
     * Reads the progress file again (keeping the game state's record, and
     * saving it, when the file cannot be read) and builds the views from the
     * layout entry "ChapterSelectionView" (which must exist).
     */
    void Init(const UIRect& frame) override;
    /** The children, then Refresh when one is pending. */
    void Update(float dt) override;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "ChapterSelectionView"; }

    void ButtonPressed(int id) override;
    void AnimationFinished(int id) override;
    void ScrollViewMoved(int id) override;
    void ScrollViewFinishedDecelerating(int id) override;

    /** Jumps to the first chapter without all its stars (page 0 when all are full). */
    virtual void UpdateChapterPosition();
    /** Coming back from a game keeps the page; otherwise showing centres on a chapter. */
    virtual void SetReturningFromGame(bool returning);

    /** Featured-level download callbacks: flags only, for the next Refresh. */
    void FeaturedLevelDownloadCompleted(const DownloadOperation* operation) override;
    void FeaturedLevelsPackDownloadCompleted(const DownloadOperation* operation) override;
    void FeaturedLevelsPackDownloadFailed(const DownloadOperation* operation) override;

    /** Opens books, fills the stars and the information text, shows the new-featured badge. */
    void Refresh();
    /** The strip and the page dots jump to the page; showing no longer centres on a chapter. */
    void ScrollToPage(int page);
    /** A featured list of at least 8 levels never visited, or a featured download under way. */
    bool NewFeaturedLevelsAvailable();

    bool NeedsRefresh() const { return _needsRefresh; }
    bool CentresOnChapter() const { return _centreOnChapter; }
    /** Whether the book's list may be opened now (as Refresh opens books). */
    bool IsBookOpen(int book) const;

    Button& GetBook(int i) { return *_books[i]; }
    ImageView& GetBadge() { return *_badge; }
    ScrollView& GetStrip() { return _strip; }
    PageControl& GetPageDots() { return _pages; }
    Button& GetBackButton() { return _backButton; }
    OutlineLabelView& GetChapterStarsLabel() { return _labelChapterStars; }
    ImageView& GetChapterStarsImage() { return _imageChapterStars; }
    OutlineLabelView& GetTotalStarsLabel() { return _labelTotalStars; }
    ImageView& GetTotalStarsPanel() { return _imageTotalStars; }
    OutlineLabelView& GetInfoText() { return _labelInfoText; }

private:
    std::atomic<bool> _needsRefresh;
    int32_t _stripShowAnimation;
    int32_t _stripHideAnimation;
    int32_t _starsPanelAnimation;
    UIPoint _starsPanelRestPosition;
    UIPoint _starsPanelShownPosition;
    ImageView _background;
    Button _backButton;
    ScrollView _strip;
    lang::Ptr<Button> _books[BookCount];
    lang::Ptr<ImageView> _badge;
    ImageView _imageChapterStars;
    OutlineLabelView _labelChapterStars;
    ImageView _imageTotalStars;
    OutlineLabelView _labelTotalStars;
    OutlineLabelView _labelInfoText;
    PageControl _pages;
    lang::String _infoKeys[3];
    UIPoint _stripShownPosition;
    UIPoint _stripRestPosition;
    bool _centreOnChapter;
    std::atomic<bool> _featuredDownloadRunning;

    void ReloadProgress();
    int BookIndexOf(int id) const;
    void OpenBook(int book);
    int32_t MoveTo(View& view, const UIPoint& position, AnimatorDelegate* delegate);
    void FinishAnimation(int32_t& id);
};

} // namespace UI

#endif
