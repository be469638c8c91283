/*
 * TextGroup stores each text as a separately allocated string behind a pointer in its table, so
 * returned references outlive table growth. get fills in a missing identifier with itself, put
 * replaces a text, and the destructor frees them all.
 */
#include <game/TextGroup.h>

#include <lang/OutOfMemoryException.h>

#include <memory>
#include <new>

namespace game
{

namespace
{

std::unique_ptr<lang::String> newString(const lang::String& text)
{
    std::unique_ptr<lang::String> s(new (std::nothrow) lang::String(text));
    if (!s)
        lang::throw_OutOfMemoryException();
    return s;
}

} // namespace

TextGroup::TextGroup() = default;

TextGroup::~TextGroup()
{
    for (auto& pair : m_texts)
        delete pair.value;
}

const lang::String& TextGroup::get(const lang::String& id) const
{
    const auto& texts = m_texts;
    if (lang::String* text = texts[id])
        return *text;
    std::unique_ptr<lang::String> text = newString(id);
    // The copy is held by the unique_ptr until the slot exists, so it is freed if creating the
    // slot throws.
    lang::String*& slot = m_texts[id];
    slot = text.release();
    return *slot;
}

void TextGroup::put(const lang::String& id, const lang::String& text)
{
    std::unique_ptr<lang::String> stored = newString(text);
    lang::String*& slot = m_texts[id];
    // The old text is freed only after its replacement has been allocated.
    delete slot;
    slot = stored.release();
}

} // namespace game
