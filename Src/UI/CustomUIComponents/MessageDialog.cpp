/*
 * Builds a one- or two-button prompt from the "Dialogs" entry chosen by SharedDialogEntry and
 * routes button presses and the back key to the delegate. Init sets up all parts, fills in the
 * title and message, adds the subviews and applies the anchors. It then moves the title up if it
 * runs into the message. ButtonPressed is the single path for both taps and the back key.
 */
#include "CustomUIComponents/MessageDialog.h"

#include "CustomUIComponents/LoadingDialog.h"
#include "WDResourceProxy.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>

#include <lang/assert.h>

namespace UI
{

MessageDialog::MessageDialog(bool single) : _delegate(nullptr), _single(single) {}

void MessageDialog::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);
    Containers::DataDictionary* shared = SharedDialogEntry(item);
    InitInvisibleBackground(_invisibleBackground, *this);
    InitPart(_background, "Background", shared, "Background");
    InitPart(_title, "Title", shared, "Title");
    InitPart(_message, "Message", shared, "Message");
    // The part keeps the view key "ConfirmButton" in both modes; only a single dialog reads its
    // layout from "SingleConfirmButton".
    InitPart(_confirmButton, "ConfirmButton", shared, _single ? "SingleConfirmButton" : "ConfirmButton");
    _confirmButton.SetDelegate(this);
    if (!_single)
    {
        // The cancel button is set up, and later added, only for a two-button dialog.
        InitPart(_cancelButton, "CancelButton", shared, "CancelButton");
        _cancelButton.SetDelegate(this);
    }
    // The texts are set before the subviews are added and the anchors applied, and the title's
    // overlap check below uses the frames that result.
    if (item->ContainsKey("Title"))
        _title.SetText(item->GetValueString("Title"), lang::String());
    if (item->ContainsKey("Message"))
        SetMessage(item->GetValueString("Message"));

    _background.AddSubview(_title);
    _background.AddSubview(_message);
    AddSubview(_invisibleBackground);
    AddSubview(_background);
    AddSubview(_confirmButton);
    if (!_single)
        AddSubview(_cancelButton);
    UpdateViewAnchors(true, true);

    // Keep the title clear of the message.
    const UIRect title = _title.GetFrame();
    const float messageY = _message.GetFrame().y;
    // The title's bottom plus a 10-point margin must not pass the message's top. Example: title y
    // 100, height 40 and message y 140 give 100 * (140 - 150) / H; with H 1000 the relative y
    // falls by 1, since it is in percent of the native screen height.
    if (title.y + title.height + 10.0f > messageY)
    {
        const UIPoint relative = _title.GetRelativePosition();
        const float H = static_cast<float>(gw::GameParams::NativeScreenHeight);
        _title.SetRelativePosition(
            UIPoint(relative.x, relative.y + 100.0f * (messageY - (title.y + title.height + 10.0f)) / H));
    }
}

void MessageDialog::SetDelegate(MessageDialogDelegate* delegate)
{
    ZO_ASSERT(delegate != NULL);
    _delegate = delegate;
}

void MessageDialog::SetMessage(const lang::String& key)
{
    _message.SetText(key, lang::String());
    FitMessageToFrame(_message, _background);
}

void MessageDialog::Show()
{
    SetVisible(true);
}

void MessageDialog::Hide()
{
    SetVisible(false);
}

void MessageDialog::ButtonPressed(int id)
{
    // Without a delegate every button, and the back key, only hides the dialog.
    if (!_delegate)
    {
        Hide();
        return;
    }
    if (id == _confirmButton.GetID())
        _delegate->MessageConfirmed(GetID());
    else if (id == _cancelButton.GetID())
        _delegate->MessageCanceled(GetID());
}

bool MessageDialog::KeyDown(const Event& event)
{
    // Subviews get the key first.
    if (View::KeyDown(event))
        return true;
    if (!IsBackKey(event.key))
        return false;
    // A back key is sent as the cancel button's ID on a single dialog and as the confirm button's
    // ID on a two-button one.
    ButtonPressed(_single ? _cancelButton.GetID() : _confirmButton.GetID());
    return true;
}

} // namespace UI
