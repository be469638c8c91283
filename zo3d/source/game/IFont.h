#ifndef GAME_IFONT_H
#define GAME_IFONT_H

#include <game/Anchor.h>

#include <lang/Object.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{

/**
 * A font the views draw their texts with. Texts are UTF-8; positions and
 * counts are in UTF-16 code units of the text.
 */
class IFont : public lang::Object
{
public:
    ~IFont() override = default;

    /** Draws the whole text at (x, y), placed by the anchor. */
    virtual void drawString(gr::Context* context, const lang::String& text, float x, float y,
                            Anchor anchor) const = 0;

    /** Draws count units of the text from position from. */
    virtual void drawString(gr::Context* context, const lang::String& text, int from, int count, float x, float y,
                            Anchor anchor) const = 0;

    /** The text without the characters the font cannot draw. */
    virtual lang::String filter(const lang::String& text) const = 0;

    /** The width in pixels of count units of the text from position from. */
    virtual int getStringWidth(const lang::String& text, int from, int count) const = 0;

    /** Pixels above the baseline of the tallest glyph. */
    virtual int getMaxAscending() const = 0;

    /** Pixels below the baseline of the deepest glyph. */
    virtual int getMaxDescending() const = 0;

    /** Extra spacing between lines, for the views. */
    virtual int getLeading() const = 0;

    /** Horizontal gap after each glyph. */
    virtual int getTracking() const = 0;
};

} // namespace game

#endif
