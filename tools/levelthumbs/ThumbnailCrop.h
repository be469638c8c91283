#ifndef LEVELTHUMBS_THUMBNAILCROP_H
#define LEVELTHUMBS_THUMBNAILCROP_H

// What a level thumbnail leaves out. The thumbnail keeps a central square of
// the stage (the game's level-thumbnail cut of the picture rectangle), so a
// level whose ball, goal items or moving items start near the side walls or
// high up shows a picture without them. The thumbnail tool reports those
// items per level as warnings; they never stop a build.

#include <Math/Rect.h>
#include <Math/Vec2.h>

#include <string>
#include <vector>

namespace gw
{
struct ActionQueue;
struct GameState;
} // namespace gw

namespace levelthumbs
{

/**
 * The stage every thumbnail is drawn on: a 4:3 screen of 1024 x 768 pixels
 * with its floor strip, rendered into a render texture of 1024.
 */
const int StageWidth = 1024;
const int StageHeight = 768;
const float StageFloor = 130.0f;
const int StageTextureSize = 1024;

/** Sets the game's screen parameters (GameParams) to the stage. */
void SetStage();

/** Of the picture rectangle of a render texture `size` wide, the part a square thumbnail of `edge` pixels keeps. */
gw::Rect KeptRect(int size, int edge);

/** An item that matters and starts outside the kept square. */
struct LeftOut
{
    int kind = 0;       // the item kind
    bool ball = false;  // a ball of any kind
    bool goal = false;  // one of the goal's items (either list)
    bool moving = false;  // has a body that moves when the level runs
    gw::Vec2 place{0.0f, 0.0f};  // its start, metres
};

/**
 * The balls, goal items and moving items of the state's level whose start
 * lies outside `kept` (frame-buffer pixels of a render texture `size` wide,
 * drawn as the thumbnails are, on the stage SetStage sets). The level's physics is built again as it is
 * for a run, to tell the moving items; the state keeps that world, so load
 * the level again before drawing it. `actions` is the queue the new world's
 * contact listener reports to.
 */
std::vector<LeftOut> ItemsLeftOut(gw::GameState& state, gw::ActionQueue& actions, const gw::Rect& kept, int size);

/** The kept rectangle in world metres, for the messages: x from left to right, y from bottom to top. */
gw::Rect KeptWorldRect(const gw::GameState& state, const gw::Rect& kept, int size);

/**
 * One warning line: "levelthumbs: warning: <level>: <kind> (<ball, goal, moving>)
 * at (x, y) m starts outside the thumbnail's square (x a to b m, y c to d m)".
 */
std::string WarningLine(const std::string& level, const LeftOut& item, const gw::Rect& keptWorld);

} // namespace levelthumbs

#endif
