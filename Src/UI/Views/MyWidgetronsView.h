#ifndef UI_MYWIDGETRONSVIEW_H
#define UI_MYWIDGETRONSVIEW_H

#include "CustomUIComponents/InfoDialog.h"
#include "Views/LevelListView.h"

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
class MyWidgetronsView : public LevelListView, public InfoDialogDelegate
{
public:
    MyWidgetronsView();
    ~MyWidgetronsView() override;

    /** Builds the views and the 96 tiles from the layout entry "MyWidgetronsView" of "MyWidgetronsScene". */
    void Init(const UIRect& frame) override;
    using View::Init;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "MyWidgetronsView"; }

    void ButtonPressed(int id) override;
    void MessageConfirmed(int id) override;
    void MessageCanceled(int id) override;

    /** Reloads the list and sets the tiles, the add tile and the pages up. */
    void Refresh() override;

    Button& GetAddButton() { return _addButton; }
    MessageDialog& GetStorageFullDialog() { return _storageFull; }
    InfoDialog& GetLegalDialog() { return _legal; }

private:
    Button _addButton;
    MessageDialog _storageFull;
    InfoDialog _legal;

    void HideDialogs();
    void AddPressed();
    void TilePressed(int index);
};

} // namespace UI

#endif
