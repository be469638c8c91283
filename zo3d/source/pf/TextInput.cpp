#include <pf/TextInput.h>

namespace pf
{

TextInput* TextInput::s_active = nullptr;

TextInput::TextInput() : m_observer(nullptr) {}

TextInput::~TextInput()
{
    if (s_active == this)
        deactivate();
}

void TextInput::activate(const lang::String& text, TextInputObserver* observer)
{
    if (s_active && s_active != this)
        s_active->deactivate();
    m_text = text;
    m_observer = observer;
    s_active = this;
}

void TextInput::deactivate()
{
    m_text = "";
    m_observer = nullptr;
    if (s_active == this)
        s_active = nullptr;
}

bool TextInput::isActive() const
{
    return s_active == this;
}

bool TextInput::isVirtualKeyboardVisible()
{
    return s_active != nullptr;
}

void TextInput::hideVirtualKeyboard()
{
    if (s_active)
        s_active->deactivate();
}

} // namespace pf
