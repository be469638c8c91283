/*
 * Implements a single-line text entry that shows its text in an inner label and takes typing from
 * the platform text input, acting as that input's observer. Init frames the label inside the
 * field, takes the label's text as the placeholder and builds a cursor bar as tall as the font's
 * leading. TouchesStarted clears the placeholder and starts the platform input; acceptInput
 * filters each proposed character, and inputChanged copies the text into the label. Update polls
 * whether editing is active, restores the placeholder when the field is left blank, blinks the
 * cursor and keeps it just after the text.
 */
#include "WDTextFieldView.h"

#include "WDResourceProxy.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>

#include <game/BitmapFont.h>
#include <lang/assert.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace UI
{

TextFieldView::TextFieldView() : _active(false), _maxCharacters(20), _blinkTime(0.0f)
{
    SetInteraction(true);
}

TextFieldView::~TextFieldView()
{
    // Ends editing before the observer goes away.
    _textInput.deactivate();
}

void TextFieldView::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);
    if (item->GetValueType("Label") == Containers::OBJECT_TYPE_DICTIONARY)
        _label.Init(item->GetValueDictionary("Label"));
    // The label's frame is fixed, so the text does not resize it and FrameLabel's frame holds.
    _label.SetAutoResize(false, false);
    if (item->GetValueType("InvalidChars") == Containers::OBJECT_TYPE_STRING)
        _invalidCharacters = item->GetValueString("InvalidChars");
    // Framed before the placeholder is read and before SetUpCursor, which places the cursor from
    // the label's frame.
    FrameLabel();
    _defaultText = _label.GetText();
    SetUpCursor();
    AddSubview(_label);
    AddSubview(_cursor);
    // Runs after both subviews are added, so the recursion reaches the label and the cursor as
    // well.
    UpdateViewAnchors(true, true);
    _label.SetMaxRows(1);
}

void TextFieldView::FrameLabel()
{
    // The label is a subview: it starts at the field's own left edge (not at
    // the field's place in its parent, which would put the text beside the
    // field), a hundredth of the screen higher, 1.8 % of the screen
    // narrower and 1 % taller.
    const float nw = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float nh = static_cast<float>(gw::GameParams::NativeScreenHeight);
    // For example, a native screen of 1000 x 600 and a 300 x 50 field give the label (0, -6, 282,
    // 56).
    _label.SetFrame(UIRect(0.0f, -0.01f * nh, _frame.width - 0.018f * nw, _frame.height + 0.01f * nh));
}

void TextFieldView::SetUpCursor()
{
    // Leading stays 0 when there is no font name or the font is not found, which gives a
    // zero-height cursor.
    int leading = 0;
    if (_label.GetFontName().size() > 0)
        if (game::IFont* font = ResourceProxy::Instance()->GetFont(_label.GetFontName()))
            leading = font->getLeading();
    const UIRect label = _label.GetFrame();
    // The cursor starts at the label's left edge and is centred vertically in it: label height 56
    // and leading 30 give y 13.
    _cursor.Init(UIRect(label.x, (label.height - static_cast<float>(leading)) * 0.5f, static_cast<float>(CursorWidth),
                        static_cast<float>(leading)));
    _cursor.SetBackgroundColor(CursorColour);
    _cursor.SetVisible(false);
}

void TextFieldView::SetSize(const UISize& size)
{
    View::SetSize(size);
    FrameLabel();
}

void TextFieldView::SetFont(const lang::String& name)
{
    _label.SetFont(name);
    // The cursor's height follows the new font's leading.
    SetUpCursor();
}

void TextFieldView::SetAnchor(const game::Anchor& anchor)
{
    _label.SetAnchor(anchor);
}

void TextFieldView::SetWordWrapping(bool wrapping)
{
    _label.SetWordWrapping(wrapping);
}

void TextFieldView::SetMaxCharacters(int maxCharacters)
{
    _maxCharacters = maxCharacters;
}

void TextFieldView::Show(bool animated)
{
    View::Show(animated);
    _label.SetNonLocalizedText(_defaultText);
}

void TextFieldView::Hide(bool animated)
{
    View::Hide(animated);
    _textInput.deactivate();
}

void TextFieldView::TouchesStarted(const Event&)
{
    // Clears the placeholder so that editing starts empty. Typed text that equals the placeholder
    // is cleared as well.
    if (_label.GetText() == _defaultText)
        _label.SetNonLocalizedText(lang::String());
    const UIPoint at = GetAbsolutePosition();
    // The input area is the field's frame at its absolute position, found by summing its parents'
    // frames.
    _textInput.impl()->setInputRect(static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(_frame.width),
                                    static_cast<int>(_frame.height));
    _textInput.activate(_label.GetText(), this);
}

bool TextFieldView::acceptInput(const lang::String& text, short character)
{
    game::IFont* font = _label.GetFontName().size() > 0 ? ResourceProxy::Instance()->GetFont(_label.GetFontName())
                                                       : nullptr;
    // A text already at the limit takes no more: with the default limit of 20, a text of length 20
    // refuses every character.
    if (text.length() >= _maxCharacters)
        return false;
    const game::BitmapFont* bitmap = dynamic_cast<const game::BitmapFont*>(font);
    // Only a bitmap font can confirm a character. With no font, or a font of another kind, every
    // character is refused.
    if (!bitmap || !bitmap->isCharacterSupported(character))
        return false;
    if (_invalidCharacters.size() > 0)
    {
        // The invalid characters are compared as UTF-16 units. The buffer holds one unit more than
        // the string's length, and only the n units that getUTF16 reports are checked.
        std::vector<short> units(static_cast<size_t>(_invalidCharacters.length()) + 1);
        const int n = _invalidCharacters.getUTF16(units.data(), static_cast<int>(units.size()));
        for (int i = 0; i < n; ++i)
            if (units[static_cast<size_t>(i)] == character)
                return false;
    }
    return true;
}

void TextFieldView::inputChanged(const lang::String& text)
{
    // Typed text is the player's, never a text key.
    _label.SetNonLocalizedText(text);
}

void TextFieldView::Draw(gr::Context* context, const UIRect& rect)
{
    View::Draw(context, rect);
}

void TextFieldView::Update(float dt)
{
    View::Update(dt);
    _active = _textInput.isActive();
    // A field left blank, or holding only whitespace, shows the placeholder again once editing has
    // ended.
    if (!_active && _label.GetText().trim().empty())
        _label.SetNonLocalizedText(_defaultText);
    _blinkTime += dt;
    _cursor.SetVisible(false);
    // No cursor is shown once the text reaches the limit.
    if (_active && _label.GetText().length() < _maxCharacters)
    {
        const long long ms = static_cast<long long>(_blinkTime * 1000.0f);
        // The bar shows in odd half-seconds: 0 to 499 ms hidden, 500 to 999 ms shown. _blinkTime
        // only ever grows.
        _cursor.SetVisible((ms / 500) % 2 == 1);
    }
    float textWidth = 0.0f;
    float spaceWidth = 0.0f;
    if (_label.GetFontName().size() > 0)
        if (game::IFont* font = ResourceProxy::Instance()->GetFont(_label.GetFontName()))
        {
            textWidth = static_cast<float>(font->getStringWidth(_label.GetText(), 0, INT_MAX));
            spaceWidth = static_cast<float>(font->getStringWidth(" ", 0, INT_MAX));
        }
    const UIRect label = _label.GetFrame();
    // The cursor sits half a space after the text but never past the label's right edge. A text
    // width of 120 and a space width of 10 give label.x + 125.
    _cursor.SetPosition(
        UIPoint(std::min(label.x + textWidth + spaceWidth * 0.5f, label.x + label.width), _cursor.GetFrame().y));
}

} // namespace UI
