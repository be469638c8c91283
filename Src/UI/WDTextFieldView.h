#ifndef UI_WDTEXTFIELDVIEW_H
#define UI_WDTEXTFIELDVIEW_H

#include "WDLabelView.h"
#include "WDView.h"

#include <pf/TextInput.h>

namespace UI
{

/**
 * A single-line text entry. The text shows in an inner label, with a
 * blinking cursor bar after it while the field is being edited; the
 * typing itself goes through the platform's text input, whose proposed
 * edits the field judges: a text of max characters bytes or more, a
 * character the label's font cannot draw and an invalid character are
 * refused. While empty and not edited the field shows its placeholder.
 * Typed text and the placeholder are shown as they are, never looked up
 * as text keys.
 */
class TextFieldView : public View, public pf::TextInputObserver
{
public:
    /** Width of the cursor bar in pixels. */
    static const int CursorWidth = 6;
    /** Colour of the cursor bar (0xAARRGGBB). */
    static const unsigned int CursorColour = 0xFFAA783Au;

    TextFieldView();
    ~TextFieldView() override;

    /**
     * Layout keys after the view's: "Label" (the inner label's entry) and
     * "InvalidChars" (characters refused). The label's current text
     * becomes the placeholder.
     */
    void Init(Containers::DataDictionary* item) override;
    using View::Init;
    void TouchesStarted(const Event& event) override;
    void Draw(gr::Context* context, const UIRect& rect) override;
    void Update(float dt) override;
    /** Shows the field with its placeholder, whatever was typed before. */
    void Show(bool animated) override;
    /** Hides the field and ends its editing. */
    void Hide(bool animated) override;
    /** Frames the label anew from the field's frame. */
    void SetSize(const UISize& size) override;

    virtual void SetFont(const lang::String& name);
    virtual void SetAnchor(const game::Anchor& anchor);
    virtual void SetWordWrapping(bool wrapping);
    /** The length limit in bytes: texts of this many bytes or more are refused. */
    virtual void SetMaxCharacters(int maxCharacters);

    bool acceptInput(const lang::String& text, short character) override;
    void inputChanged(const lang::String& text) override;

    /** Stores the placeholder, shown from the next Show or update that finds the field empty. */
    void SetDefaulText(const lang::String& text) { _defaultText = text; }
    /** The label's text: the placeholder while it is shown. */
    const lang::String& GetText() const { return _label.GetText(); }

    bool IsActive() const { return _active; }
    int GetMaxCharacters() const { return _maxCharacters; }
    const lang::String& GetDefaultText() const { return _defaultText; }
    const lang::String& GetInvalidCharacters() const { return _invalidCharacters; }
    const LabelView& GetLabel() const { return _label; }
    const View& GetCursor() const { return _cursor; }
    pf::TextInput& GetTextInput() { return _textInput; }

private:
    bool _active;
    LabelView _label;
    int _maxCharacters;
    lang::String _defaultText;
    lang::String _invalidCharacters;
    View _cursor;
    float _blinkTime;
    pf::TextInput _textInput;

    void FrameLabel();
    void SetUpCursor();
};

} // namespace UI

#endif
