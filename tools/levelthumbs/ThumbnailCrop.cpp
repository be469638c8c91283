/*
 * Decides what a level thumbnail keeps and finds the items that start outside it. SetStage writes
 * the 1024 x 768 stage into the game's global screen parameters. KeptRect takes the renderer's
 * thumbnail rectangle. ItemsLeftOut rebuilds the state's physics as for a run and maps each ball,
 * goal item or item with a dynamic body to frame-buffer pixels. It keeps the items that fall
 * outside the rectangle and leaves the new world in the state. KeptWorldRect inverts that mapping
 * for messages, and ErrorLine formats one item with its roles and the kept area in metres.
 */
#include "levelthumbs/ThumbnailCrop.h"

#include <leveldesign/LevelMeasures.h>

#include <GameScreen/Rendering/GameRenderer.h>
#include <Simulation/GameItem.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <Simulation/Physics/PhysicsObject.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>

namespace levelthumbs
{

namespace
{

bool IsBall(int kind)
{
    switch (kind)
    {
    case gw::ItemType::TennisBall:
    case gw::ItemType::BowlingBall:
    case gw::ItemType::SoccerBall:
    case gw::ItemType::BilliardsBall:
    case gw::ItemType::Pinball:
    case gw::ItemType::BouncyBall:
        return true;
    default:
        return false;
    }
}

bool IsGoalItem(const gw::Goal& goal, const gw::Handle& handle)
{
    // Clamping the count to 0 through MaxItems keeps a negative or oversized count from reading
    // past either handle array.
    const int count = std::min(std::max(goal.itemCount, 0), static_cast<int>(gw::Goal::MaxItems));
    for (int i = 0; i < count; ++i)
        if (goal.itemHandles[i] == handle || goal.itemHandles2[i] == handle)
            return true;
    return false;
}

bool HasMovingBody(const gw::PhysicsObject& object)
{
    for (int b = 0; b < object.bodyCount; ++b)
        if (object.bodies[b] && object.bodies[b]->GetType() == b2_dynamicBody)
            return true;
    return false;
}

bool Inside(const gw::Rect& r, const gw::Vec2& p)
{
    // Sorting each pair lets the test work whichever way the rectangle's edges are stored.
    return p.x >= std::min(r.left, r.right) && p.x <= std::max(r.left, r.right) &&
           p.y >= std::min(r.bottom, r.top) && p.y <= std::max(r.bottom, r.top);
}

} // namespace

void SetStage()
{
    // These are process-wide settings, so every later mapping and drawing in the tool sees this
    // stage.
    gw::GameParams::NativeScreenWidth = StageWidth;
    gw::GameParams::NativeScreenHeight = StageHeight;
    gw::GameParams::FloorHeightInPixels = StageFloor;
}

gw::Rect KeptRect(int size)
{
    return gw::GameRenderer::ThumbnailRect(size);
}

std::vector<LeftOut> ItemsLeftOut(gw::GameState& state, gw::ActionQueue& actions, const gw::Rect& kept, int size)
{
    // The bodies a run starts with: what is dynamic then moves.
    gw::GamePhysicsUtils::CreateWorld(state, actions, gw::PhysicsMode::Simulation);
    // World first, then the dynamic bodies, then the attachments between them, so each body type
    // is as a run starts.
    gw::GamePhysicsUtils::CreateDynamicPhysics(state.world, gw::PhysicsMode::Simulation);
    gw::GamePhysicsUtils::CreateAttachments(state.world);

    std::vector<LeftOut> out;
    const gw::PhysicsObjectCollection& objects = state.world.objects;
    for (int i = 0; i < objects.count; ++i)
    {
        const gw::PhysicsObject& object = objects.objects[i];
        LeftOut item;
        item.kind = object.kind;
        item.ball = IsBall(object.kind);
        item.goal = IsGoalItem(state.levelInfo.goal, object.itemHandle);
        item.moving = HasMovingBody(object);
        item.place = object.pos;
        // An item that is none of ball, goal or moving is never reported, wherever it starts.
        if (!item.ball && !item.goal && !item.moving)
            continue;
        const gw::Vec2 pixel =
            gw::GameRenderer::WorldPointInFrameBuffer(state.world, object.pos, static_cast<float>(size));
        if (!Inside(kept, pixel))
            out.push_back(item);
    }
    return out;
}

gw::Rect KeptWorldRect(const gw::GameState& state, const gw::Rect& kept, int size)
{
    // The drawing maps the world to frame-buffer pixels by a scale and an
    // offset per axis: two points give both.
    const float w = static_cast<float>(size);
    const gw::Vec2 a = gw::GameRenderer::WorldPointInFrameBuffer(state.world, gw::Vec2{0.0f, 0.0f}, w);
    const gw::Vec2 b = gw::GameRenderer::WorldPointInFrameBuffer(state.world, gw::Vec2{1.0f, 1.0f}, w);
    auto worldX = [&](float px) { return (px - a.x) / (b.x - a.x); };
    auto worldY = [&](float py) { return (py - a.y) / (b.y - a.y); };
    const float x0 = worldX(kept.left), x1 = worldX(kept.right);
    const float y0 = worldY(kept.bottom), y1 = worldY(kept.top);
    // The mapping is a scale and offset per axis. If (0, 0) lands at pixel x 512 and (1, 1) at
    // 562, pixel 612 gives (612 - 512) / 50 = 2 m. Min and max keep the result the right way round
    // even when pixel y runs opposite to the world's.
    return gw::Rect{std::max(y0, y1), std::min(y0, y1), std::min(x0, x1), std::max(x0, x1)};
}

std::string ErrorLine(const std::string& level, const LeftOut& item, const gw::Rect& keptWorld)
{
    std::string roles;
    // Roles are joined with commas, so a moving ball reads "ball, moving".
    for (const auto& role : {std::make_pair(item.ball, "ball"), std::make_pair(item.goal, "goal"),
                             std::make_pair(item.moving, "moving")})
        if (role.first)
            roles += (roles.empty() ? "" : ", ") + std::string(role.second);
    char text[256];
    // A line longer than the 255-character buffer is cut short rather than overrunning it.
    std::snprintf(text, sizeof text,
                  "levelthumbs: %s: %s (%s) at (%.2f, %.2f) m starts outside the thumbnail "
                  "(x %.2f to %.2f m, y %.2f to %.2f m)",
                  level.c_str(), leveldesign::KindName(item.kind), roles.c_str(), item.place.x, item.place.y,
                  keptWorld.left, keptWorld.right, keptWorld.bottom, keptWorld.top);
    return text;
}

} // namespace levelthumbs
