#ifndef PF_TEXTINPUT_H
#define PF_TEXTINPUT_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace pf
{

/**
 * Told of the edits of the platform text behind a text input, on the main
 * thread. Characters are added one at a time: acceptInput receives the
 * whole text as it would be after adding one (UTF-8) and that character
 * (one UTF-16 code unit); false refuses it. An edit that only removes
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
 * The hidden platform text behind a text input: it holds the keyboard
 * focus while active and offers every proposed edit to the observer before
 * making it. On the desktop the keyboard is SDL's text input: it is started
 * on activation and stopped on deactivation, and the shell hands typed
 * chunks and Backspace to the active implementation.
 */
class TextInputImpl : public lang::Object
{
public:
    /** The implementation that has the keyboard, or null. Main thread only. */
    static TextInputImpl* ActiveTextInput;

    TextInputImpl();
    /** Ends editing when this is the active implementation. */
    ~TextInputImpl() override;

    TextInputImpl(const TextInputImpl&) = delete;
    TextInputImpl& operator=(const TextInputImpl&) = delete;

    /** Ends any other active editing, then holds text and observer and takes the keyboard. */
    void activate(const lang::String& text, TextInputObserver* observer);
    /** Gives up the keyboard and empties the text; when active, none is active afterwards. */
    void deactivate();

    /**
     * A proposed insertion of chunk (UTF-8) at the end of the text. Each of
     * its characters is offered on its own, in order, as if typed alone:
     * the observer judges the text with that character added by the
     * character's UTF-16 code unit (the low surrogate beyond the basic
     * plane). Refused characters are left out, the accepted ones added;
     * the new text is reported once. Returns whether the text changed. An
     * empty or malformed chunk changes nothing.
     */
    bool insert(const lang::String& chunk);
    /**
     * Removes the last code point and reports the new text without asking;
     * nothing happens on an empty text. Returns whether the text changed.
     */
    bool deleteBackward();

    /** Where the field is on the screen, in window pixels: the keyboard's candidate window goes beside it. */
    void setInputRect(int x, int y, int width, int height);

    const lang::String& text() const { return m_text; }
    TextInputObserver* observer() const { return m_observer; }

private:
    lang::String m_text;
    TextInputObserver* m_observer;
    int m_rect[4];
};

/**
 * One text entry of the program. At most one input is active at a time:
 * activating one ends any other first. The on-screen keyboard is shown
 * exactly while an input is active. Main thread only.
 */
class TextInput : public lang::Object
{
public:
    TextInput();
    /** Deactivates the input when it is the active one. */
    ~TextInput() override;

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

    /** The text of the field: the activation's text and the edits since, empty when deactivated. */
    const lang::String& text() const { return m_impl->text(); }

    /** The observer given to the last activation; null once deactivated. */
    TextInputObserver* observer() const { return m_impl->observer(); }

    /** The platform side of this input. */
    TextInputImpl* impl() const { return m_impl.ptr(); }

    /** Whether the on-screen keyboard is shown. */
    static bool isVirtualKeyboardVisible();

    /** Ends whichever input is active, as its deactivate would. */
    static void hideVirtualKeyboard();

private:
    lang::Ptr<TextInputImpl> m_impl;
};

} // namespace pf

#endif
