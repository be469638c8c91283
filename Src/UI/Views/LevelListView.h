#ifndef UI_LEVELLISTVIEW_H
#define UI_LEVELLISTVIEW_H

#include "CustomUIComponents/OutlineLabelView.h"
#include "CustomUIComponents/ParsingErrorDialog.h"
#include "Views/LevelTilePages.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDView.h"

#include <atomic>

namespace Containers
{
class DataDictionary;
}

namespace UI
{

/**
 * What the stored-level lists (own and downloaded levels) have in common:
 * the paper background, the title, the back button, the paged tiles with
 * their page dots and trash toggle (LevelTilePages) and the parsing-error
 * message. The list is rebuilt by Refresh, which the subclass provides, at
 * the next update or show after a refresh was asked for.
 *
 * The refresh flag is atomic: a download may ask for a refresh from its
 * network thread. Everything else belongs to the main thread.
 */
class LevelListView : public View,
                      public ButtonDelegate,
                      public AnimatorDelegate,
                      public ScrollViewDelegate,
                      public MessageDialogDelegate
{
public:
    enum
    {
        TileCount = LevelTilePages::TileCount,
        TilesPerPage = LevelTilePages::TilesPerPage,
        MaxPages = LevelTilePages::MaxPages
    };

    /** The location indexes of the current chapter record for the lists. */
    enum
    {
        DownloadedLevelsLocation = -2,
        OwnLevelsLocation = -3
    };

    ~LevelListView() override;

    /** The children, then a pending refresh while the view is visible. */
    void Update(float dt) override;
    void AnimationFinished(int) override {}
    /** The page dots follow the strip. */
    void ScrollViewMoved(int id) override;

    /** Reloads the list and sets the tiles and the pages up. */
    virtual void Refresh() = 0;
    /** Shows the message that a level of the list could not be read, until the player closes it. */
    void ShowParsingError() { _parsingError.Report(); }

    void RequestRefresh() { _refreshPending = true; }
    bool IsRefreshPending() const { return _refreshPending; }

    LevelSelectorButton& GetTile(int i) { return _list.Tile(i); }
    ScrollView& GetStrip() { return _list.Strip(); }
    PageControl& GetPageDots() { return _list.PageDots(); }
    ToggleButton& GetTrashButton() { return _list.TrashToggle(); }
    Button& GetBackButton() { return _backButton; }
    MessageDialog& GetParsingErrorDialog() { return _parsingError; }

protected:
    LevelListView();

    /**
     * Builds the shared parts from the list's layout: "Background" with its
     * three images, "LabelTitle", "ButtonBack", the tiles, "LevelPages",
     * "ButtonTrash" and the message "ErrorParsingLevel". The subclass adds
     * them to itself in its own order.
     */
    void InitListParts(Containers::DataDictionary* layout);

    /**
     * Loads the list of an application-data folder into the game state's
     * current chapter record, with the list's location index, and its
     * progress for the active profile
     * into the current progress.
     */
    static void LoadCurrentList(const char* folder, int locationIndex);

    /** A refresh that was asked for ends trash mode (one after a deletion keeps it); the flag is cleared. */
    void BeginRefresh();

    /**
     * The shared part of showing: the parsing error again while it is
     * pending, the strip shown, trash mode off, a refresh when the view
     * was hidden or one is pending, then visible and touchable. Call after
     * hiding the dialogs.
     */
    void ShowList(bool animated, bool wasVisible);
    /** The shared part of hiding: the strip hidden, trash mode off, no touches. */
    void HideList(bool animated);

    /** Back pops the screen, the trash toggle shows or hides the trash cans; false for other buttons. */
    bool ListButtonPressed(int id);
    /** A message was closed: the parsing error is no longer reported. */
    void ParsingErrorClosed() { _parsingError.Dismiss(); }

    View _background;
    ImageView _backgroundLined;
    ImageView _backgroundSide;
    ImageView _backgroundBinding;
    OutlineLabelView _title;
    Button _backButton;
    LevelTilePages _list;
    ParsingErrorDialog _parsingError;

private:
    std::atomic<bool> _refreshPending;
};

} // namespace UI

#endif
