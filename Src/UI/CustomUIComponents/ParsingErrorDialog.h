#ifndef UI_PARSINGERRORDIALOG_H
#define UI_PARSINGERRORDIALOG_H

#include "CustomUIComponents/MessageDialog.h"

namespace UI
{

/**
 * A level list's single-button message that a level of the list could not
 * be read. The loading screen reports while it is still on top, so a
 * reported message outlasts the list hiding its dialogs when it shows
 * again (Restore), until the player closes it (Dismiss).
 */
class ParsingErrorDialog : public MessageDialog
{
public:
    ParsingErrorDialog() : MessageDialog(true), _pending(false) {}

    /** Shows the message and keeps it until Dismiss. */
    void Report()
    {
        _pending = true;
        Show();
    }

    /** Shows the message again while it is reported and not dismissed. */
    void Restore()
    {
        if (_pending)
            Show();
    }

    /** The player has closed the message. */
    void Dismiss() { _pending = false; }

private:
    bool _pending;
};

} // namespace UI

#endif
