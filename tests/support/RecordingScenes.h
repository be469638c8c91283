#ifndef TESTSUPPORT_RECORDINGSCENES_H
#define TESTSUPPORT_RECORDINGSCENES_H

#include <UI/Scenes/LevelLoadingTargets.h>
#include <UI/WDScene.h>

#include <cstring>
#include <vector>

namespace testsupport
{

/** An empty scene answering to a screen's name, for tests that need the name registered. */
class NamedScene : public UI::Scene
{
public:
    explicit NamedScene(const char* name) : m_name(name) {}
    lang::String GetName() const override { return m_name; }

    /**
     * The stand-in of a screen name: for the game and editor screens one
     * that records the game modes it is given, for the level lists one that
     * counts its parsing errors, else a plain named scene.
     */
    static NamedScene* Create(const char* name);

private:
    lang::String m_name;
};

/** Stand-in for "GameScene" and "SandboxScene": records every SetGameMode. */
class RecordingLevelScene : public NamedScene, public UI::GameModeTarget
{
public:
    using NamedScene::NamedScene;
    void SetGameMode(int mode) override { m_modes.push_back(mode); }
    const std::vector<int>& modes() const { return m_modes; }

private:
    std::vector<int> m_modes;
};

/** Stand-in for the level lists: counts ShowParsingError. */
class RecordingListScene : public NamedScene, public UI::ParsingErrorTarget
{
public:
    using NamedScene::NamedScene;
    void ShowParsingError() override { ++m_parsingErrors; }
    int parsingErrors() const { return m_parsingErrors; }

private:
    int m_parsingErrors = 0;
};

inline NamedScene* NamedScene::Create(const char* name)
{
    for (const char* level : {"GameScene", "SandboxScene"})
        if (std::strcmp(name, level) == 0)
            return new RecordingLevelScene(name);
    for (const char* list : {"MyWidgetronsScene", "ZorizOvIrozezorirScene", "FeaturedLevelsScene"})
        if (std::strcmp(name, list) == 0)
            return new RecordingListScene(name);
    return new NamedScene(name);
}

} // namespace testsupport

#endif
