#ifndef UI_LOADINGDIALOG_H
#define UI_LOADINGDIALOG_H

#include "CustomUIComponents/ActivityIndicator.h"
#include "CustomUIComponents/DialogBackground.h"
#include "CustomUIComponents/OutlineLabelView.h"

namespace UI
{

/**
 * The modal busy dialog: a dialog frame holding an outlined message and a
 * spinner, shown while the screens wait. While it is in the view tree,
 * visible and touchable, it takes every key, so none reaches the views
 * behind it or the scene manager's back handling. Its parts come from the
 * "LoadingDialog" entry of the shared "Dialogs" layout.
 */
class LoadingDialog : public View
{
public:
    LoadingDialog() = default;
    ~LoadingDialog() override = default;

    /** Every key is taken. */
    bool KeyDown(const Event& event) override;
    /** The view keys and "Message"; the parts from the shared layout. */
    void Init(Containers::DataDictionary* item) override;
    using View::Init;
    /** Visible, and the spinner starts. */
    virtual void Show();
    /** Hidden, and the spinner stops. */
    virtual void Hide();

    /** The key's text, fitted to the frame's width less the message's padding. */
    void SetMessage(const lang::String& key);

    DialogBackground& GetBackground() { return _background; }
    ActivityIndicator& GetActivityIndicator() { return _activityIndicator; }
    OutlineLabelView& GetMessage() { return _message; }

private:
    DialogBackground _background;
    ActivityIndicator _activityIndicator;
    OutlineLabelView _message;
};

/** Fits a dialog's message label to the frame's width less the label's padding and breaks it again. */
void FitMessageToFrame(LabelView& message, const View& frame);

} // namespace UI

#endif
