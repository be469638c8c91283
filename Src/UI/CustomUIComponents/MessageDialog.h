#ifndef UI_MESSAGEDIALOG_H
#define UI_MESSAGEDIALOG_H

#include "WDButton.h"
#include "CustomUIComponents/DialogBackground.h"
#include "CustomUIComponents/OutlineLabelView.h"

namespace UI
{

/** Hears of a message dialog's choice; the argument is the dialog's view identifier. */
class MessageDialogDelegate
{
public:
    virtual ~MessageDialogDelegate() = default;
    virtual void MessageConfirmed(int) {}
    virtual void MessageCanceled(int) {}
};

/**
 * A prompt: an outlined title and message on a dialog frame with a confirm
 * and a cancel button, or a single confirm button. The choice goes to the
 * delegate, which hides the dialog; without a delegate any button (and a
 * back key) hides it. A back key cancels a single-button dialog and
 * confirms a two-button one. The parts come from the entry of the shared
 * "Dialogs" layout named by the dialog's "DialogType".
 */
class MessageDialog : public View, public ButtonDelegate
{
public:
    explicit MessageDialog(bool single);
    ~MessageDialog() override = default;

    bool KeyDown(const Event& event) override;
    /** The view keys, "DialogType", and the optional "Title" and "Message" keys. */
    void Init(Containers::DataDictionary* item) override;
    using View::Init;
    virtual void Show();
    virtual void Hide();
    void ButtonPressed(int id) override;

    void SetDelegate(MessageDialogDelegate* delegate);
    /** The key's text, fitted to the frame's width less the message's padding. */
    void SetMessage(const lang::String& key);

    bool IsSingle() const { return _single; }
    View& GetInvisibleBackground() { return _invisibleBackground; }
    DialogBackground& GetBackground() { return _background; }
    Button& GetConfirmButton() { return _confirmButton; }
    Button& GetCancelButton() { return _cancelButton; }
    OutlineLabelView& GetTitle() { return _title; }
    OutlineLabelView& GetMessage() { return _message; }

private:
    MessageDialogDelegate* _delegate;
    View _invisibleBackground;
    DialogBackground _background;
    Button _confirmButton;
    Button _cancelButton;
    OutlineLabelView _title;
    OutlineLabelView _message;
    bool _single;
};

} // namespace UI

#endif
