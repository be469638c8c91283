#ifndef APP_PLACEHOLDERSCENE_H
#define APP_PLACEHOLDERSCENE_H

#include <UI/WDScene.h>

#include <cstdint>

/**
 * A scene that stands in for a screen that is not built yet: it answers to
 * the screen's own name and fills the screen with its own colour, the name
 * written across it in plain block letters. It reads no layout.
 */
class PlaceholderScene : public UI::Scene
{
public:
    PlaceholderScene(const char* name, uint32_t colour);

    lang::String GetName() const override { return m_name; }
    void Draw(gr::Context* context) override;

    uint32_t colour() const { return m_colour; }

    /** The colour a placeholder of this name shows (0xFFRRGGBB, exact in RGB 565). */
    static uint32_t ColourFor(const char* name);

    /**
     * The placeholder of a screen name in its colour: for the game and
     * editor screens one that records the game modes it is given, for the
     * level lists one that counts its parsing errors (see
     * App/RecordingPlaceholders.h).
     */
    static PlaceholderScene* Create(const char* name);

private:
    lang::String m_name;
    uint32_t m_colour;
};

#endif
