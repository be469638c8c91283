#ifndef UI_INFODIALOG_H
#define UI_INFODIALOG_H

#include "WDButton.h"
#include "WDLabelView.h"
#include "CustomUIComponents/DialogBackground.h"

namespace UI
{

/** Hears that an information dialog was confirmed; the argument is the dialog's view identifier. */
class InfoDialogDelegate
{
public:
    virtual ~InfoDialogDelegate() = default;
    virtual void MessageConfirmed(int) {}
};

/**
 * A notice: a plain label on a dialog frame with one confirm button. The
 * type "LegalDialog" (exactly) uses the wide frame. The confirmation (also
 * by a back key) goes to the delegate; without one the dialog hides itself.
 */
class InfoDialog : public View, public ButtonDelegate
{
public:
    InfoDialog();
    ~InfoDialog() override = default;

    bool KeyDown(const Event& event) override;
    /** The view keys, "DialogType" and an optional "Message" label entry over the shared one. */
    void Init(Containers::DataDictionary* item) override;
    using View::Init;
    virtual void Show();
    virtual void Hide();
    void ButtonPressed(int id) override;

    void SetDelegate(InfoDialogDelegate* delegate);

    DialogBackground& GetBackground() { return _background; }
    Button& GetConfirmButton() { return _confirmButton; }
    LabelView& GetMessage() { return _message; }

private:
    InfoDialogDelegate* _delegate;
    View _invisibleBackground;
    DialogBackground _background;
    Button _confirmButton;
    LabelView _message;
};

} // namespace UI

#endif
