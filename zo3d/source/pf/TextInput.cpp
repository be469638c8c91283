/*
 * Keeps the text behind each entry field and passes keyboard edits through an observer, with one
 * process-wide active implementation that holds the platform keyboard. Activation ends any other
 * active input, then starts platform input at the stored rectangle. Typed chunks are split into
 * UTF-8 code points and offered one at a time, while Backspace drops the last code point without
 * asking. TextInput wraps one implementation and deactivates it on destruction.
 */
#include <pf/TextInput.h>
#include <pf/linux/LinuxTextInput.h>

#include <vector>

namespace pf
{

namespace
{

/**
 * The code points of a UTF-8 text, as byte offsets (one more than there are
 * code points, the last one the text's length) and their UTF-16 units (the
 * low surrogate for a character beyond the basic plane); false when the
 * text is not well-formed UTF-8.
 */
bool splitCodePoints(const lang::String& text, std::vector<int>& offsets, std::vector<unsigned short>& units)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const int n = text.length();
    offsets.clear();
    units.clear();
    for (int i = 0; i < n;)
    {
        const unsigned char c = p[i];
        int extra;
        unsigned int cp;
        unsigned int min;
        // The lead byte picks how many continuation bytes follow and the smallest code point that
        // length may encode; this refuses overlong forms, e.g. C0 80 decodes to 0, which is below
        // the minimum of 0x80.
        if (c < 0x80)
        {
            extra = 0;
            cp = c;
            min = 0;
        }
        else if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        }
        else
            return false;
        // A sequence that runs past the end of the text is malformed, e.g. a lone E2 as the last
        // byte.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        offsets.push_back(i);
        // U+1F600 gives 0xDC00 + (0xF600 & 0x3FF) = 0xDE00, its low surrogate.
        units.push_back(static_cast<unsigned short>(cp > 0xFFFF ? 0xDC00 + ((cp - 0x10000) & 0x3FF) : cp));
        i += extra + 1;
    }
    // This closing offset lets insert take offsets[i + 1] as the end of the last code point.
    offsets.push_back(n);
    return true;
}

} // namespace

TextInputImpl* TextInputImpl::ActiveTextInput = nullptr;

TextInputImpl::TextInputImpl() : m_observer(nullptr), m_rect{0, 0, 0, 0} {}

TextInputImpl::~TextInputImpl()
{
    if (ActiveTextInput == this)
        deactivate();
}

void TextInputImpl::activate(const lang::String& text, TextInputObserver* observer)
{
    // Only one implementation holds the keyboard; the previous one loses its text and its
    // observer.
    if (ActiveTextInput && ActiveTextInput != this)
        ActiveTextInput->deactivate();
    ActiveTextInput = this;
    m_text = text;
    m_observer = observer;
    startPlatformTextInput(m_rect[0], m_rect[1], m_rect[2], m_rect[3]);
}

void TextInputImpl::deactivate()
{
    // Text and observer are cleared even when this input is not the active one; the platform input
    // is left alone in that case.
    m_text = "";
    m_observer = nullptr;
    if (ActiveTextInput == this)
    {
        ActiveTextInput = nullptr;
        stopPlatformTextInput();
    }
}

bool TextInputImpl::insert(const lang::String& chunk)
{
    std::vector<int> offsets;
    std::vector<unsigned short> units;
    if (!splitCodePoints(chunk, offsets, units) || units.empty())
        return false;
    // Each character of the chunk is judged on its own, as if typed alone:
    // a refused one is left out, the others are kept.
    lang::String text = m_text;
    bool changed = false;
    for (size_t i = 0; i < units.size(); ++i)
    {
        lang::String proposed = text;
        // Appends one code point's bytes: for "aé" the offsets are 0, 1 and 3, giving slices of 1
        // and 2 bytes.
        proposed += lang::String(chunk.data() + offsets[i], static_cast<unsigned>(offsets[i + 1] - offsets[i]));
        if (m_observer && !m_observer->acceptInput(proposed, static_cast<short>(units[i])))
            continue;
        text = proposed;
        changed = true;
    }
    if (!changed)
        return false;
    m_text = text;
    if (m_observer)
        m_observer->inputChanged(m_text);
    return true;
}

bool TextInputImpl::deleteBackward()
{
    int end = m_text.length();
    if (end == 0)
        return false;
    const char* d = m_text.data();
    --end;
    // Steps back over continuation bytes to the lead byte: for a text ending in "é" (C3 A9), end
    // moves from the A9 to the C3, so both bytes go.
    while (end > 0 && (static_cast<unsigned char>(d[end]) & 0xC0) == 0x80)
        --end;
    lang::String shorter;
    shorter.assign(d, end);
    m_text = shorter;
    if (m_observer)
        m_observer->inputChanged(m_text);
    return true;
}

void TextInputImpl::setInputRect(int x, int y, int width, int height)
{
    m_rect[0] = x;
    m_rect[1] = y;
    m_rect[2] = width;
    m_rect[3] = height;
    // An inactive input only stores the rectangle; activate applies it later.
    if (ActiveTextInput == this)
        setPlatformTextInputRect(x, y, width, height);
}

TextInput::TextInput() : m_impl(new TextInputImpl) {}

TextInput::~TextInput()
{
    deactivate();
}

void TextInput::activate(const lang::String& text, TextInputObserver* observer)
{
    m_impl->activate(text, observer);
}

void TextInput::deactivate()
{
    m_impl->deactivate();
}

bool TextInput::isActive() const
{
    // Comparing with the process-wide pointer makes this false after another activation or after
    // hideVirtualKeyboard.
    return TextInputImpl::ActiveTextInput == m_impl.ptr();
}

bool TextInput::isVirtualKeyboardVisible()
{
    return TextInputImpl::ActiveTextInput != nullptr;
}

void TextInput::hideVirtualKeyboard()
{
    if (TextInputImpl::ActiveTextInput)
        TextInputImpl::ActiveTextInput->deactivate();
}

} // namespace pf
