#ifndef LEVELTHUMBS_THUMBNAILCROP_H
#define LEVELTHUMBS_THUMBNAILCROP_H

// What a level thumbnail shows. A built-in level's thumbnail keeps the whole
// stage with the floor band under it: a 4:3 picture, as the level tiles'
// frames are, so it fills its tile without a mat beside it. A level whose
// ball, goal items or moving items start outside that picture (above the
// stage or beyond its walls) is a fault of the level: the thumbnail tool
// names each such item and fails.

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

/** Of a render texture `size` wide, the rectangle a thumbnail keeps: the whole 4:3 stage picture, floor band included. */
gw::Rect KeptRect(int size);

/** An item that matters and starts outside the kept picture. */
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
 * One error line: "levelthumbs: <level>: <kind> (<ball, goal, moving>) at
 * (x, y) m starts outside the thumbnail (x a to b m, y c to d m)".
 */
std::string ErrorLine(const std::string& level, const LeftOut& item, const gw::Rect& keptWorld);

} // namespace levelthumbs

#endif
