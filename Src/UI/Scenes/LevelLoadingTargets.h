#ifndef UI_SCENES_LEVELLOADINGTARGETS_H
#define UI_SCENES_LEVELLOADINGTARGETS_H

namespace UI
{

/**
 * What the loading screen needs of the game and editor screens ("GameScene",
 * "SandboxScene"): the mode the game-screen controller starts the level in.
 * Modes: 0 chapter level, 1 own-level editing, 2 downloaded or featured
 * level, 3 a friend's solution.
 */
class GameModeTarget
{
public:
    virtual void SetGameMode(int mode) = 0;

protected:
    ~GameModeTarget() = default;
};

/**
 * What the loading screen needs of a level list ("MyWidgetronsScene",
 * "ZorizOvIrozezorirScene", "FeaturedLevelsScene"): a level of the list
 * could not be read, so the list shows its parsing-error dialog when the
 * player is back on it.
 */
class ParsingErrorTarget
{
public:
    virtual void ShowParsingError() = 0;

protected:
    ~ParsingErrorTarget() = default;
};

} // namespace UI

#endif
