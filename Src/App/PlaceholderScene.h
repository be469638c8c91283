#ifndef APP_PLACEHOLDERSCENE_H
#define APP_PLACEHOLDERSCENE_H

#include <UI/Scenes/LevelLoadingTargets.h>
#include <UI/WDScene.h>

#include <cstdint>
#include <vector>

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
     * level lists one that counts its parsing errors.
     */
    static PlaceholderScene* Create(const char* name);

private:
    lang::String m_name;
    uint32_t m_colour;
};

/** Stand-in for "GameScene" and "SandboxScene": records every SetGameMode. */
class PlaceholderLevelScene : public PlaceholderScene, public UI::GameModeTarget
{
public:
    using PlaceholderScene::PlaceholderScene;
    void SetGameMode(int mode) override { m_modes.push_back(mode); }
    const std::vector<int>& modes() const { return m_modes; }

private:
    std::vector<int> m_modes;
};

/** Stand-in for the level lists: counts ShowParsingError. */
class PlaceholderListScene : public PlaceholderScene, public UI::ParsingErrorTarget
{
public:
    using PlaceholderScene::PlaceholderScene;
    void ShowParsingError() override { ++m_parsingErrors; }
    int parsingErrors() const { return m_parsingErrors; }

private:
    int m_parsingErrors = 0;
};

#endif
