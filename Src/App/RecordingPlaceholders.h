/*
 * Declares two placeholder scenes that record what the UI hands them: game modes for the game and
 * sandbox screens, parsing errors for the level lists.
 */
#ifndef APP_RECORDINGPLACEHOLDERS_H
#define APP_RECORDINGPLACEHOLDERS_H

#include <App/PlaceholderScene.h>
#include <UI/Scenes/LevelLoadingTargets.h>

#include <vector>

/** Stand-in for "GameScene" and "SandboxScene": records every SetGameMode. */
class PlaceholderLevelScene : public PlaceholderScene, public UI::GameModeTarget
{
public:
    using PlaceholderScene::PlaceholderScene;
    /* Each call appends, so repeats are kept in the order they arrived. */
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
    /* Each call adds one to the count, which starts at zero. */
    void ShowParsingError() override { ++m_parsingErrors; }
    int parsingErrors() const { return m_parsingErrors; }

private:
    int m_parsingErrors = 0;
};

#endif
