/*
 * Builds and runs the modal busy dialog. Init reads the view keys, then takes the frame, message
 * and spinner from the "LoadingDialog" entry of the shared "Dialogs" settings and nests message
 * and spinner inside the frame. SetMessage fits the text to that frame. Show and Hide switch
 * visibility together with the spinner's animation.
 */
#include "CustomUIComponents/LoadingDialog.h"

#include "WDResourceProxy.h"

#include <DataDictionary/DataDictionary.h>

#include <lang/assert.h>

namespace UI
{

void FitMessageToFrame(LabelView& message, const View& frame)
{
    const UIPadding padding = message.GetPadding();
    // Only the width changes. A frame 400 wide and padding of 20 on each side gives a label 360
    // wide.
    message.SetSize(UISize(frame.GetSize().width - padding.left - padding.right, message.GetSize().height));
    // The label's own height is kept, and the text is broken again at the new width.
    message.ReWrap();
}

bool LoadingDialog::KeyDown(const Event&)
{
    return true;
}

void LoadingDialog::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);
    Containers::DataDictionary* dialogs = ResourceProxy::Instance()->GetSettings("Dialogs", "Dialogs");
    ZO_ASSERT(dialogs != NULL);
    Containers::DataDictionary* parts = dialogs->GetValueDictionary("LoadingDialog");
    InitPart(_background, "Background", parts, "Background");
    InitPart(_message, "Message", parts, "Message");
    InitPart(_activityIndicator, "ActivityIndicator", parts, "ActivityIndicator");
    _background.AddSubview(_message);
    _background.AddSubview(_activityIndicator);
    AddSubview(_background);
    // This comes after InitPart because fitting the text reads the frame's size.
    if (item->ContainsKey("Message"))
        SetMessage(item->GetValueString("Message"));
    UpdateViewAnchors(true, true);
}

void LoadingDialog::SetMessage(const lang::String& key)
{
    _message.SetText(key, lang::String());
    FitMessageToFrame(_message, _background);
}

void LoadingDialog::Show()
{
    SetVisible(true);
    _activityIndicator.StartAnimation();
}

void LoadingDialog::Hide()
{
    SetVisible(false);
    _activityIndicator.StopAnimation();
}

} // namespace UI
