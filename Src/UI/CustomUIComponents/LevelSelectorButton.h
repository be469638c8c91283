#ifndef UI_LEVELSELECTORBUTTON_H
#define UI_LEVELSELECTORBUTTON_H

#include "CustomUIComponents/OutlineLabelView.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDLabelView.h"

#include <lang/String.h>

#include <cstdint>

namespace gw
{
struct LocationInfo;
struct LocationState;
} // namespace gw

namespace UI
{

/**
 * The frame variant (1 to 4) of the level tile at each of the 96 level
 * indexes of a chapter or of the downloaded list.
 */
extern const int FrameNumbers[96];

/**
 * The tile of every level and solution list: a thumbnail with a frame, the
 * level's number, its stars, its name and, on player levels, a trash can.
 *
 * Built once (Init with its frame) from the entry "LevelSelectorButton" of
 * the "LevelSelectionScene" layout, then set up again and again by Setup
 * with a button type and a level index. Thumbnails are set apart by
 * SetThumbImage; a thumbnail that cannot be loaded shows
 * "DEFAULT_THUMBNAIL" ("DEFAULT_THUMBNAIL_SMALL" on small solution tiles).
 *
 * A playable chapter level that was never played pulses its number until
 * the next Setup or StopPulse. Main thread only; the destructor releases
 * no thumbnail.
 */
class LevelSelectorButton : public Button
{
public:
    enum ButtonType
    {
        TYPE_EMPTY = 0,
        TYPE_CHAPTER_LEVEL = 1,
        TYPE_DOWNLOADED_LEVEL = 2,
        TYPE_OWN_LEVEL = 3,
        TYPE_SOLUTION = 4,
        TYPE_SMALL_SOLUTION = 5,
        TYPE_ADD = 6
    };

    static const char* const DefaultThumbnail;
    static const char* const DefaultThumbnailSmall;

    LevelSelectorButton();
    ~LevelSelectorButton() override;

    /** Builds the child views from the layout entry (which must exist) inside the frame. */
    void Init(const UIRect& frame) override;
    /** Nothing: a tile has no per-frame work of its own. */
    void Update(float dt) override;
    lang::String GetName() const override { return "LevelSelectorButton"; }
    void AnimationFinished(int id) override;
    void ZoomIn() override;
    void ZoomOut() override;

    /**
     * Stores type and index and lays the tile out for the type from the
     * chapter's progress and level list. False only for an own level whose
     * title is empty (its file is missing or unreadable): the tile then
     * holds type 0 and index -1.
     */
    bool Setup(ButtonType type, int levelIndex, const gw::LocationState& state, const gw::LocationInfo& info);
    /** Shows a thumbnail by name (types 1 to 5); the default one when it cannot be loaded. */
    void SetThumbImage(const lang::String& name);
    /** Clears both thumbnail views and releases the held thumbnail. */
    void ReleaseThumbImage();
    /** Full and empty stars of a solution tile. */
    void SetStarCount(int count);
    /** The name label's text, not localized. */
    void SetTitle(const lang::String& title);
    /** The trash can shows only on downloaded and own levels. */
    void SetTrashCanVisible(bool visible);

    ButtonType GetType() const { return _buttonType; }
    int GetLevelIndex() const { return _levelIndex; }
    const lang::String& GetThumbName() const { return _thumbName; }
    /** The running pulse animation, 0 when none. */
    int32_t GetPulseAnimation() const { return _pulseAnimation; }

    /** One step of the number's pulse. */
    void AnimateButton();
    /**
     * Cancels the number's pulse, for a list that is no longer shown; the
     * next Setup starts it again where it applies.
     */
    void StopPulse();

    /** A variant 1 to 4, never the one returned last (one process-wide generator). */
    static int GetFrameId();
    /** A variant 1 to 3, never the one returned last (a second generator). */
    static int GetFrameIdSmall();

    View& GetPanel() { return _panel; }
    View& GetLayoutView() { return _layoutView; }
    ImageView& GetThumbEmpty() { return _thumbEmpty; }
    ImageView& GetThumbNormal() { return _thumbNormal; }
    ImageView& GetThumbSmall() { return _thumbSmall; }
    ImageView& GetFrameEmpty() { return _frameEmpty; }
    ImageView& GetFrameNormal() { return _frameNormal; }
    ImageView& GetFrameSmall() { return _frameSmall; }
    ImageView& GetStar(int i) { return i == 0 ? _starOne : (i == 1 ? _starTwo : _starThree); }
    ImageView& GetTrash() { return _trash; }
    LabelView& GetNumberLabel() { return _labelNumber; }
    OutlineLabelView& GetNameLabel() { return _labelName; }

private:
    int32_t _levelIndex;
    lang::String _thumbName;
    lang::String _framePattern;
    lang::String _smallFramePattern;
    lang::String _starImage;
    lang::String _starEmptyImage;
    ButtonType _buttonType;
    View _layoutView;
    View _panel;
    ImageView _thumbEmpty;
    ImageView _thumbNormal;
    ImageView _thumbSmall;
    ImageView _frameEmpty;
    ImageView _frameNormal;
    ImageView _frameSmall;
    ImageView _starOne;
    ImageView _starTwo;
    ImageView _starThree;
    ImageView _trash;
    LabelView _labelNumber;
    OutlineLabelView _labelName;
    bool _pulseGrowsNext;
    int32_t _pulseAnimation;

    /** Shown, hidden or left as it is. */
    enum PartState
    {
        HIDE,
        SHOW,
        KEEP
    };
    /** Which parts a button type shows (one column of the visibility table). */
    struct PartsShown
    {
        bool thumbEmpty, thumbNormal, thumbSmall;
        bool frameEmpty, frameNormal, frameSmall;
        PartState stars;
        bool number, name;
        PartState trash;
    };

    void ShowParts(const PartsShown& parts);
    void SetNameLimits(int letters, int rows);
    /** "<level>_<edge>.jpg": the level's thumbnail file at the level thumbnail edge. */
    static lang::String ThumbnailFileName(const gw::LocationInfo& info, int levelIndex);
    void PlacePanel(const View& reference, float band);
    void ShowFrame(ImageView& view, const lang::String& pattern, int variant);
    /** Full star images for the first count stars, empty ones for the rest, each sized to its image. */
    void SetStarImages(int count);
    void ShowStars(int count, bool shown);
    /** Shows the thumbnail of an application-data path in "ThumbNormal" when it loads. */
    void TryDocsThumbnail(const lang::String& path);
    void Zoom(int32_t& zoom, float target, float duration);
};

} // namespace UI

#endif
