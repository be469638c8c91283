#ifndef UI_MYWIDGETRONSVIEW_H
#define UI_MYWIDGETRONSVIEW_H

#include "CustomUIComponents/InfoDialog.h"
#include "CustomUIComponents/LevelSelectorButton.h"
#include "CustomUIComponents/MessageDialog.h"
#include "CustomUIComponents/OutlineLabelView.h"
#include "CustomUIComponents/PageControl.h"
#include "CustomUIComponents/ParsingErrorDialog.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDScrollView.h"
#include "WDToggleButton.h"
#include "WDView.h"

namespace UI
{

/**
 * The player's own levels, "MyWidgetronsView": up to 96 level tiles in
 * pages of two rows of four on a horizontally paged strip, followed by an
 * add tile while there is room. Creating and opening a level go through the
 * loading screen; in trash mode a tile press deletes its level at once. The
 * first visit of each profile shows a legal text until it is confirmed.
 *
 * The list is the game state's current chapter record, reloaded from the
 * own-level folder at every refresh.
 */
class MyWidgetronsView : public View,
                         public ButtonDelegate,
                         public AnimatorDelegate,
                         public ScrollViewDelegate,
                         public MessageDialogDelegate,
                         public InfoDialogDelegate
{
public:
    enum
    {
        TileCount = 96,
        TilesPerPage = 8,
        MaxPages = 12
    };

    MyWidgetronsView();
    ~MyWidgetronsView() override;

    /** Builds the views and the 96 tiles from the layout entry "MyWidgetronsView" of "MyWidgetronsScene". */
    void Init(const UIRect& frame) override;
    using View::Init;
    /** The children, then a pending refresh while the view is visible. */
    void Update(float dt) override;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "MyWidgetronsView"; }

    void ButtonPressed(int id) override;
    void AnimationFinished(int) override {}
    void ScrollViewMoved(int id) override;
    void MessageConfirmed(int id) override;
    void MessageCanceled(int id) override;

    /** Reloads the list and sets the tiles, the add tile and the pages up. */
    void Refresh();
    /** Shows the message that an own level could not be read. */
    void ShowParsingError();

    void RequestRefresh() { _refreshPending = true; }
    bool IsRefreshPending() const { return _refreshPending; }

    LevelSelectorButton& GetTile(int i) { return _tiles[i]; }
    ScrollView& GetStrip() { return _strip; }
    PageControl& GetPageDots() { return _pages; }
    Button& GetBackButton() { return _backButton; }
    Button& GetAddButton() { return _addButton; }
    ToggleButton& GetTrashButton() { return _trashButton; }
    MessageDialog& GetStorageFullDialog() { return _storageFull; }
    MessageDialog& GetParsingErrorDialog() { return _parsingError; }
    InfoDialog& GetLegalDialog() { return _legal; }

private:
    bool _refreshPending;
    View _background;
    ImageView _backgroundLined;
    ImageView _backgroundSide;
    ImageView _backgroundBinding;
    OutlineLabelView _title;
    Button _backButton;
    Button _addButton;
    ToggleButton _trashButton;
    ScrollView _strip;
    LevelSelectorButton _tiles[TileCount];
    PageControl _pages;
    MessageDialog _storageFull;
    ParsingErrorDialog _parsingError;
    InfoDialog _legal;

    void EndTrashMode();
    void HideDialogs();
    void ReleaseThumbs(int count);
    void AddPressed();
    void TilePressed(int index);
    /** Stores a loading location and pushes the loading screen, unless it is already in use. */
    void StartLoading(int location, int index, const lang::String& name);
};

} // namespace UI

#endif
