/*
 * Assembles a notice dialog from the shared dialog entry, then lets an optional per-dialog
 * "Message" entry initialize the label again, fitted to the frame. The confirm button reports to
 * this dialog, which forwards the confirmation to the delegate, or hides itself when there is no
 * delegate.
 */
#include "CustomUIComponents/InfoDialog.h"

#include "CustomUIComponents/LoadingDialog.h"

#include <DataDictionary/DataDictionary.h>

#include <lang/assert.h>

namespace UI
{

InfoDialog::InfoDialog() : _delegate(nullptr) {}

void InfoDialog::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);
    Containers::DataDictionary* shared = SharedDialogEntry(item);
    InitInvisibleBackground(_invisibleBackground, *this);
    // Set before the background's Init, which reads the wide flag to choose its keys.
    _background.SetWide(item->GetValueString("DialogType") == "LegalDialog");
    InitPart(_background, "Background", shared, "Background");
    InitPart(_message, "Message", shared, "Message");
    InitPart(_confirmButton, "ConfirmButton", shared, "ConfirmButton");
    _confirmButton.SetDelegate(this);
    if (item->ContainsKey("Message"))
    {
        _message.Init(item->GetValueDictionary("Message"));
        FitMessageToFrame(_message, _background);
    }
    _background.AddSubview(_message);
    AddSubview(_invisibleBackground);
    AddSubview(_background);
    AddSubview(_confirmButton);
    UpdateViewAnchors(true, true);
}

void InfoDialog::SetDelegate(InfoDialogDelegate* delegate)
{
    ZO_ASSERT(delegate != NULL);
    _delegate = delegate;
}

void InfoDialog::Show()
{
    SetVisible(true);
}

void InfoDialog::Hide()
{
    SetVisible(false);
}

void InfoDialog::ButtonPressed(int id)
{
    // With no delegate, any button press hides the dialog; with one, only the confirm button's
    // identifier is forwarded.
    if (!_delegate)
    {
        Hide();
        return;
    }
    if (id == _confirmButton.GetID())
        _delegate->MessageConfirmed(GetID());
}

bool InfoDialog::KeyDown(const Event& event)
{
    // Children handle the key first; an unhandled back key then acts as the confirm button.
    if (View::KeyDown(event))
        return true;
    if (!IsBackKey(event.key))
        return false;
    ButtonPressed(_confirmButton.GetID());
    return true;
}

} // namespace UI
