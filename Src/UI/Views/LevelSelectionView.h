#ifndef UI_LEVELSELECTIONVIEW_H
#define UI_LEVELSELECTIONVIEW_H

#include "CustomUIComponents/LevelSelectorButton.h"
#include "CustomUIComponents/OutlineLabelView.h"
#include "CustomUIComponents/PageControl.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDScrollView.h"
#include "WDView.h"

#include <cstdint>

namespace gw
{
struct LocationInfo;
struct LocationState;
} // namespace gw

namespace UI
{

/**
 * The level list of the current chapter, "LevelSelectionView": 96 level
 * tiles in pages of two rows of four on a horizontally paged strip, page
 * dots, the chapter's title and a back button. A playable or completed
 * level starts through the loading screen. Coming back from a level the
 * strip opens on that level's page; entering from the chapter selection,
 * on the page of the first level not yet played.
 *
 * The chapter is whatever the game state's current chapter record and
 * progress hold.
 */
class LevelSelectionView : public View, public ButtonDelegate, public AnimatorDelegate, public ScrollViewDelegate
{
public:
    enum
    {
        TileCount = 96,
        TilesPerPage = 8
    };

    LevelSelectionView();
    ~LevelSelectionView() override;

    /** Builds the views and the 96 tiles from the layout entry "LevelSelectionView" (which must exist). */
    void Init(const UIRect& frame) override;
    /** The children, then the pending thumbnails, then the pending refresh. */
    void Update(float dt) override;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "LevelSelectionView"; }

    void ButtonPressed(int id) override;
    void ButtonAboutToBePressed(int id) override;
    void AnimationFinished(int id) override;
    void ScrollViewMoved(int id) override;
    void ScrollViewFinishedDecelerating(int id) override;
    /** Every tile lets its thumbnail go. */
    virtual void PurgeThumbs();
    /** The tiles' numbers stop pulsing until the next Refresh. */
    void StopPulses();
    virtual void SetReturningFromGame(bool returning) { _returningFromGame = returning; }

    /** Sets the tiles up from the chapter's progress and opens the page of the level to show. */
    void Refresh();
    /** Loads the thumbnails of the playable and completed levels. */
    void RefreshThumbs();

    void RequestRefresh() { _needsRefresh = true; }
    void RequestThumbs() { _needsThumbs = true; }
    bool IsReturningFromGame() const { return _returningFromGame; }

    /**
     * The level whose page the list opens on: the level being played when
     * coming back from a game, else the first level never played stepped
     * back over levels that are not open; always an index below the
     * chapter's level count (0 when it has none).
     */
    static int LevelToShow(const gw::LocationInfo& info, const gw::LocationState& state, bool returningFromGame);

    LevelSelectorButton& GetTile(int i) { return _tiles[i]; }
    ScrollView& GetStrip() { return _strip; }
    PageControl& GetPageDots() { return _pages; }
    Button& GetBackButton() { return _backButton; }
    OutlineLabelView& GetTitle() { return _title; }

private:
    bool _needsRefresh;
    bool _needsThumbs;
    int32_t _showAnimation;
    int32_t _hideAnimation;
    View _background;
    ImageView _backgroundLined;
    ImageView _backgroundBinding;
    ImageView _backgroundSide;
    OutlineLabelView _title;
    Button _backButton;
    ScrollView _strip;
    LevelSelectorButton _tiles[TileCount];
    PageControl _pages;
    bool _returningFromGame;

    int32_t StayInPlace(float duration);
    void StartLevel(int level);
};

} // namespace UI

#endif
