#ifndef PF_TEXTINPUT_H
#define PF_TEXTINPUT_H

#include <lang/String.h>

namespace pf
{

/**
 * Told of the edits of the platform text behind a text input, on the main
 * thread. For an edit that adds characters, acceptInput receives the whole
 * text as it would be after the edit (UTF-8) and the last added character
 * (one UTF-16 code unit); false refuses the edit. An edit that only removes
 * characters, or one acceptInput agreed to, is made and inputChanged
 * receives the whole new text.
 */
class TextInputObserver
{
public:
    virtual ~TextInputObserver() = default;

    virtual bool acceptInput(const lang::String& text, short character) = 0;
    virtual void inputChanged(const lang::String& text) = 0;
};

/**
 * One text entry of the program. At most one input is active at a time:
 * activating one ends any other first. The on-screen keyboard is shown
 * exactly while an input is active. Main thread only.
 */
class TextInput
{
public:
    TextInput();
    /** Deactivates the input when it is the active one. */
    ~TextInput();

    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    /**
     * Makes this input the active one, ending any other active input first;
     * the keyboard opens on a field holding the text, and the observer
     * hears of the edits from then on.
     */
    void activate(const lang::String& text, TextInputObserver* observer);

    /**
     * The field gives up the keyboard and is emptied; when this input was
     * the active one, none is active afterwards.
     */
    void deactivate();

    /**
     * Whether this input is the active one: false after its own deactivate,
     * after hideVirtualKeyboard and after another input was activated.
     */
    bool isActive() const;

    /** The text of the field: the activation's text, empty when deactivated. */
    const lang::String& text() const { return m_text; }

    /** The observer given to the last activation; null once deactivated. */
    TextInputObserver* observer() const { return m_observer; }

    /** Whether the on-screen keyboard is shown. */
    static bool isVirtualKeyboardVisible();

    /** Ends whichever input is active, as its deactivate would. */
    static void hideVirtualKeyboard();

private:
    static TextInput* s_active;

    lang::String m_text;
    TextInputObserver* m_observer;
};

} // namespace pf

#endif
