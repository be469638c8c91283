#include <pf/TextInput.h>
#include <pf/linux/LinuxTextInput.h>

namespace pf
{

namespace
{

/**
 * The last code point of a UTF-8 text as its last UTF-16 code unit (the low
 * surrogate for a character beyond the basic plane); false when the text is
 * empty or not well-formed UTF-8.
 */
bool lastUtf16Unit(const lang::String& text, unsigned short* unit)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const int n = text.length();
    unsigned int last = 0;
    bool any = false;
    for (int i = 0; i < n;)
    {
        const unsigned char c = p[i];
        int extra;
        unsigned int cp;
        unsigned int min;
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
        last = cp;
        any = true;
        i += extra + 1;
    }
    if (!any)
        return false;
    *unit = static_cast<unsigned short>(last > 0xFFFF ? 0xDC00 + ((last - 0x10000) & 0x3FF) : last);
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
    if (ActiveTextInput && ActiveTextInput != this)
        ActiveTextInput->deactivate();
    ActiveTextInput = this;
    m_text = text;
    m_observer = observer;
    startPlatformTextInput(m_rect[0], m_rect[1], m_rect[2], m_rect[3]);
}

void TextInputImpl::deactivate()
{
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
    unsigned short unit = 0;
    if (!lastUtf16Unit(chunk, &unit))
        return false;
    lang::String proposed = m_text;
    proposed += chunk;
    if (m_observer && !m_observer->acceptInput(proposed, static_cast<short>(unit)))
        return false;
    m_text = proposed;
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
