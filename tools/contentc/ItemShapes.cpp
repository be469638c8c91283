#include "ItemShapes.h"

#include <Core/Handle.h>
#include <Simulation/FrameTable.h>
#include <Simulation/GameItem.h>
#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace contentc
{

namespace
{

using gw::ItemType;

// The grid: sprite pixels around the origin, y down.
constexpr int Grid = 768;
constexpr int Half = Grid / 2;

struct Mask
{
    std::vector<uint8_t> on = std::vector<uint8_t>(static_cast<size_t>(Grid) * Grid, 0);
    uint8_t& at(int x, int y) { return on[static_cast<size_t>(y) * Grid + x]; }
};

// Pixel centre (i, j) in metres, object frame.
b2Vec2 PixelCentre(int i, int j)
{
    const float p = gw::WorldStateUtils::PixelToMeters;
    return b2Vec2((i - Half + 0.5f) * p, -(j - Half + 0.5f) * p);
}

// The bodies of a case's kind: a new item of the kind (its record in its
// initial state) at the origin, its bodies created in the simulation's form.
struct Built
{
    gw::PhysicsDestructionListener listener;
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::unique_ptr<gw::WorldState> items = std::make_unique<gw::WorldState>();
    gw::PhysicsObject* object = nullptr;

    explicit Built(int kind)
    {
        world.SetDestructionListener(&listener);
        gw::GameItem* record = gw::WorldStateUtils::AddNewItem(*items, static_cast<gw::ItemType::Enum>(kind),
                                                               gw::Vec2{0.0f, 0.0f}, 0.0f, false);
        object = &gw::WorldStateUtils::GetObject(*items, *record);
        object->pos = gw::Vec2{0.0f, 0.0f};
        object->angle = 0.0f;
        gw::PhysicsObjectUtils::CreatePhysics(*object, world, items->handles, gw::PhysicsMode::Simulation);
    }
    ~Built() { gw::PhysicsObjectUtils::DestroyPhysics(*object); }
};

// The points of a fixture's outline in object coordinates (circles as 48-gons).
void OutlinePoints(const b2Fixture* f, const b2Transform& xf, std::vector<b2Vec2>& points)
{
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_circle)
    {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        const b2Vec2 centre = b2Mul(xf, circle->m_p);
        for (int k = 0; k < 48; ++k)
        {
            const float a = 6.2831853f * k / 48.0f;
            points.push_back(centre + circle->m_radius * b2Vec2(std::cos(a), std::sin(a)));
        }
    }
    else if (shape->GetType() == b2Shape::e_polygon)
    {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        for (int k = 0; k < polygon->m_count; ++k)
            points.push_back(b2Mul(xf, polygon->m_vertices[k]));
    }
}

// The convex hull of the points (Andrew's monotone chain), counter-clockwise.
std::vector<b2Vec2> Hull(std::vector<b2Vec2> p)
{
    std::sort(p.begin(), p.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3)
        return p;
    std::vector<b2Vec2> h(2 * p.size());
    size_t k = 0;
    auto cross = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    for (size_t i = 0; i < p.size(); ++i)
    {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i)
    {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// The pixels inside the convex hull of the points.
void FillHull(const std::vector<b2Vec2>& points, Mask& mask)
{
    const std::vector<b2Vec2> hull = Hull(points);
    if (hull.size() < 3)
        return;
    for (int j = 0; j < Grid; ++j)
        for (int i = 0; i < Grid; ++i)
        {
            const b2Vec2 q = PixelCentre(i, j);
            bool inside = true;
            for (size_t k = 0; k < hull.size() && inside; ++k)
            {
                const b2Vec2& a = hull[k];
                const b2Vec2& e = hull[(k + 1) % hull.size()];
                inside = (e.x - a.x) * (q.y - a.y) - (e.y - a.y) * (q.x - a.x) >= 0.0f;
            }
            if (inside)
                mask.at(i, j) = 1;
        }
}

// Each body's outline is the convex hull of its solid fixtures: what a
// bucket's walls and rim enclose belongs to the bucket. A body of sensors
// alone (a goal star) is outlined by its sensors. A case that asks for it
// outlines each fixture on its own.
void BodyMask(const ItemShapeCase& c, Mask& mask)
{
    Built built(c.kind);
    for (int b = 0; b < built.object->bodyCount; ++b)
    {
        const b2Body* body = built.object->bodies[b];
        if (body == nullptr)
            continue;
        bool solid = false;
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
            solid = solid || !f->IsSensor();
        std::vector<b2Vec2> points;
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            if (solid && f->IsSensor())
                continue;
            OutlinePoints(f, body->GetTransform(), points);
            if (c.eachFixture)
            {
                FillHull(points, mask);
                points.clear();
            }
        }
        FillHull(points, mask);
    }
}

bool BodyPlace(const ItemShapeCase& c, int body, float& x, float& y, float& angle)
{
    Built built(c.kind);
    if (body < 0 || body >= built.object->bodyCount || built.object->bodies[body] == nullptr)
        return false;
    x = built.object->bodies[body]->GetPosition().x;
    y = built.object->bodies[body]->GetPosition().y;
    angle = built.object->bodies[body]->GetAngle();
    return true;
}

// The case's frames laid on the grid where the game draws them, opaque
// where their alpha is at least half.
void PictureMask(const ItemShapeCase& c, const ItemPage& page, Mask& picture)
{
    for (const ItemPart& part : c.parts)
    {
        if (part.frame < 0 || part.frame >= static_cast<int>(page.frames.size()))
            continue;
        float bx = 0.0f, by = 0.0f, turn = 0.0f;
        if (part.body >= 0 && !BodyPlace(c, part.body, bx, by, turn))
            continue;
        const std::vector<int>& r = page.frames[static_cast<size_t>(part.frame)];
        const float p = gw::WorldStateUtils::PixelToMeters;
        // The frame's centre on the grid; each grid pixel turned back into the frame.
        const float cx = Half + (bx + part.x) / p;
        const float cy = Half - (by + part.y) / p;
        const float turnCos = std::cos(turn + part.angle), turnSin = std::sin(turn + part.angle);
        const int reach = static_cast<int>(std::ceil(std::hypot(r[2], r[3]) * 0.5f)) + 1;
        for (int gy = static_cast<int>(cy) - reach; gy <= static_cast<int>(cy) + reach; ++gy)
            for (int gx = static_cast<int>(cx) - reach; gx <= static_cast<int>(cx) + reach; ++gx)
            {
                if (gx < 0 || gy < 0 || gx >= Grid || gy >= Grid)
                    continue;
                const float dx = gx + 0.5f - cx, dy = cy - (gy + 0.5f);
                const int i = static_cast<int>(std::floor(r[2] * 0.5f + turnCos * dx + turnSin * dy));
                const int j = static_cast<int>(std::floor(r[3] * 0.5f - (-turnSin * dx + turnCos * dy)));
                const int px = r[0] + i, py = r[1] + j;
                if (i < 0 || j < 0 || i >= r[2] || j >= r[3] || px >= page.width || py >= page.height)
                    continue;
                if (page.rgba[(static_cast<size_t>(py) * page.width + px) * 4 + 3] >= 128)
                    picture.at(gx, gy) = 1;
            }
    }
}

} // namespace

// Sprite pixels in metres.
constexpr float Pixels(float n)
{
    return n * gw::WorldStateUtils::PixelToMeters;
}

const std::vector<ItemShapeCase>& ItemShapeCases()
{
    static const std::vector<ItemShapeCase> cases = {
        {"shelf", ItemType::Shelf, {{112, 0.0f, 0.0f}}},
        {"tennis ball", ItemType::TennisBall, {{138, 0.0f, 0.0f}}},
        {"bowling ball", ItemType::BowlingBall, {{12, 0.0f, 0.0f}}},
        {"soccer ball", ItemType::SoccerBall, {{121, 0.0f, 0.0f}}},
        {"billiards ball", ItemType::BilliardsBall, {{0, 0.0f, 0.0f}}},
        {"pinball", ItemType::Pinball, {{78, 0.0f, 0.0f}}},
        {"bouncy ball", ItemType::BouncyBall, {{11, 0.0f, 0.0f}}},
        {"balloon", ItemType::Balloon, {{1, 0.0f, -0.025f}}},
        {"bucket", ItemType::Bucket, {{26, 0.0f, 0.0f}}},
        {"medium box", ItemType::MediumBox, {{30, 0.0f, 0.0f}}},
        {"small box", ItemType::SmallBox, {{31, 0.0f, 0.0f}}},
        {"hook", ItemType::Hook, {{57, 0.0f, 0.0f}}},
        {"fish bowl", ItemType::FishBowl, {{42, 0.0f, 0.0f}}},
        {"piggy bank", ItemType::Piggy, {{74, 0.0f, 0.0f}}},
        {"pipe", ItemType::Pipe, {{83, 0.0f, 0.0f}, {79, 0.0f, 0.0f}}},
        {"elbow pipe", ItemType::Pipe90, {{81, 0.0f, 0.0f}, {82, 0.0f, 0.0f}, {80, 0.0f, 0.0f}}},
        {"pulley", ItemType::Pulley, {{88, 0.0f, 0.0f}}},
        // Two halves of the plank, each anchored at its inner end (one mirrored), over the stand.
        {"seesaw", ItemType::Seesaw, {{108, -Pixels(61), 0.024f, 1}, {108, Pixels(61), 0.024f, 1}, {109, 0.0f, 0.0f}}},
        {"star", ItemType::Star, {{137, 0.0f, 0.0f}}},
        {"magnet", ItemType::Magnet, {{62, 0.0f, 0.0f}}},
        {"paper plane", ItemType::Plane, {{73, 0.0f, 0.0f}}},
        {"dart", ItemType::Dart, {{33, 0.007f, 0.0f}}},
        {"lamp", ItemType::Lamp, {{59, 0.0f, 0.0f}}},
        {"basket", ItemType::Basket, {{60, 0.0f, 0.0f}, {61, 0.0f, 0.0f}}},
        // Each half drawn on its body, turned with it.
        {"scissors", ItemType::Scissors, {{106, 0.0f, 0.0f, 1}, {107, 0.0f, 0.0f, 0}}},
        // A new item's book is the largest (its handle's index is 0), drawn unscaled.
        {"book", ItemType::Book, {{8, 0.0f, 0.0f}}},
        {"bumper", ItemType::Bumper, {{28, 0.0f, 0.0f}}},
        {"bumper kicking", ItemType::Bumper, {{29, 0.0f, 0.0f}}},
        // The coil unstretched at rest, a plate on each plate body.
        {"spring", ItemType::Spring, {{123, 0.0f, 0.0f}, {124, 0.0f, 0.0f, 1}, {124, 0.0f, 0.0f, 2}}},
        // The trapdoor (size 90 sprite pixels): a post at each end of the
        // frame, each door's box 27 pixels in from its body towards the middle.
        // The frame's posts are outlined apart: the doors lie between them.
        {"trapdoor",
         ItemType::Trapdoor,
         {{143, -Pixels(72), 0.01f}, {143, Pixels(72), 0.01f}, {144, Pixels(27), 0.0f, 1}, {145, -Pixels(27), 0.0f, 2}},
         true},
        // The stick's picture ends at the top of its box, 0.28 m above the hinge.
        {"trapdoor lever", ItemType::TrapdoorLever, {{141, 0.0f, 0.28f - Pixels(37), 1}, {142, 0.0f, 0.0f, 0}}},
        // The chassis frame 0.04 m above the chassis, each wheel on its wheel,
        // the tow hitch's ring (5 of its 18 pixels in) on the tie point
        // (-s, -0.02), s = 0.14985 m; outlined by fixtures, so that the empty
        // space over the bed is not counted as the truck's.
        {"truck",
         ItemType::Truck,
         {{94, 0.0f, 0.04f}, {95, 0.0f, 0.0f, 1}, {95, 0.0f, 0.0f, 2}, {152, -0.14985f + Pixels(4), -0.02f}},
         true},
        // The deck frame 5 pixels above the deck (its ends turn up), each
        // wheel on its wheel; by fixtures, as the hull would fill the space
        // between the upturned ends.
        {"skateboard", ItemType::Skateboard, {{113, 0.0f, Pixels(5)}, {114, 0.0f, 0.0f, 1}, {114, 0.0f, 0.0f, 2}}, true},
        // The base on the base body, the button on the button body.
        {"radio controller", ItemType::RadioController, {{93, 0.0f, 0.0f, 0}, {91, 0.0f, 0.0f, 1}}},
        // The tail fin on the tail rotor's box, the body with cabin, boom and
        // skid, and each frame of the turning main rotor on the rotor's box;
        // by fixtures, as the rotor stands apart from the cabin.
        {"helicopter, rotor frame 0", ItemType::Helicopter, {{56, 0.225f, 0.0225f}, {45, 0.0f, 0.0f}, {46, -0.081f, 0.106875f}}, true},
        {"helicopter, rotor frame 1", ItemType::Helicopter, {{56, 0.225f, 0.0225f}, {45, 0.0f, 0.0f}, {47, -0.081f, 0.106875f}}, true},
        {"helicopter, rotor frame 2", ItemType::Helicopter, {{56, 0.225f, 0.0225f}, {45, 0.0f, 0.0f}, {48, -0.081f, 0.106875f}}, true},
        {"helicopter, rotor frame 3", ItemType::Helicopter, {{56, 0.225f, 0.0225f}, {45, 0.0f, 0.0f}, {49, -0.081f, 0.106875f}}, true},
        {"helicopter, rotor frame 4", ItemType::Helicopter, {{56, 0.225f, 0.0225f}, {45, 0.0f, 0.0f}, {50, -0.081f, 0.106875f}}, true},
        {"helicopter, rotor frame 5", ItemType::Helicopter, {{56, 0.225f, 0.0225f}, {45, 0.0f, 0.0f}, {51, -0.081f, 0.106875f}}, true},
        {"helicopter, rotor frame 6", ItemType::Helicopter, {{56, 0.225f, 0.0225f}, {45, 0.0f, 0.0f}, {52, -0.081f, 0.106875f}}, true},
        {"helicopter, rotor frame 7", ItemType::Helicopter, {{56, 0.225f, 0.0225f}, {45, 0.0f, 0.0f}, {53, -0.081f, 0.106875f}}, true},
        {"helicopter, rotor frame 8", ItemType::Helicopter, {{56, 0.225f, 0.0225f}, {45, 0.0f, 0.0f}, {54, -0.081f, 0.106875f}}, true},
        {"helicopter, rotor frame 9", ItemType::Helicopter, {{56, 0.225f, 0.0225f}, {45, 0.0f, 0.0f}, {55, -0.081f, 0.106875f}}, true},
        // The board, dark or lit, over its touch area.
        {"billboard", ItemType::Billboard, {{110, 0.0f, 0.0f}}},
        {"billboard lit", ItemType::Billboard, {{6, 0.0f, 0.0f}}},
        // The cabinet over the post narrowing to the arm's mouth, the trigger
        // button on top, and the glove (in each of its frames) on the fist.
        {"boxing glove", ItemType::BoxingGlove, {{14, -0.075f, 0.04f}, {13, -0.2f, 0.228f}, {23, -0.045f, 0.0f, 1}}},
        {"boxing glove punching", ItemType::BoxingGlove, {{14, -0.075f, 0.04f}, {13, -0.2f, 0.228f}, {24, -0.045f, 0.0f, 1}}},
        {"boxing glove far out", ItemType::BoxingGlove, {{14, -0.075f, 0.04f}, {13, -0.2f, 0.228f}, {25, -0.045f, 0.0f, 1}}},
        // The two anchors on their bodies and the hanger on the handle's body,
        // its centre 0.055 m below the body's place turned with the wire
        // (-0.197 rad for a new zip line's wire).
        {"zip line", ItemType::ZipLine, {{148, 0.0f, 0.0f, 0}, {148, 0.0f, 0.0f, 1}, {149, -0.01077f, -0.05393f, 2}}},
        // The handle, the slingshot's one body in the run.
        {"slingshot", ItemType::Slingshot, {{118, 0.0f, 0.0f}}},
        // Every part on its own body; the torso's box hangs 0.015 m below its body's place.
        {"doll",
         ItemType::Doll,
         {{38, 0.0f, 0.0f, 4}, {39, 0.0f, 0.0f, 5}, {35, 0.0f, -0.015f, 0}, {36, 0.0f, 0.0f, 2}, {37, 0.0f, 0.0f, 3},
          {34, 0.0f, 0.0f, 1}}},
    };
    return cases;
}

const std::vector<std::string>& ItemShapeMaskedPrefixes()
{
    static const std::vector<std::string> prefixes = {
        "balloon_pop_",   // the burst, after the balloon's body is gone
        "star_twinkle_",  // sparkles over a star
        "spark",          // a glint
        "scissors_cut_",  // the glint along a blade
        "selection_ring", // the choice ring around any item
        "rotation_",      // the turning handle and ring
        "flip_marker",    // the mirror button
        "magnet_field_",  // the field's waves
        "coin_",          // the piggy's burst of coins
        "radio_icon_",    // the controlled vehicle's sign
        "radio_wave",     // signal waves
        "box_medium_shadow",
        "box_small_shadow",
        "bucket_inside",  // drawn inside the bucket's outline
        "fish_bowl_water",
        "fish_bowl_fish",
        "shelf_bracket",  // holds the shelf up from the wall
        "glove_arm_",      // the folding arm and its spring come out of the cabinet's
        "glove_spring_",   // mouth as the glove punches: at rest they lie inside it
        "slingshot_back",  // the fork's arms: the stone rests in the band, which holds it
        "slingshot_band_", // the band and its pocket, drawn from the slingshot's pouch
        "slingshot_pocket",
        "doll_hair",      // a ponytail off the head's circle
        "doll_hand_knot", // where a rope is tied
        "rope_knot",
        "rope",           // a strip stretched along the rope's links, as wide as they are
        "zip_line_pulley", // the wheels the cable turns over beside its anchors
        "zip_line_handle", // the grip below the hanger's tip, drawn while something hangs there
        "piggy_piece_",   // the broken piggy's shards
        "pipe_rim_",      // the pipe's mouths, seen behind it
        "pulley_wheel_back", // the fork behind the wheel
        "pulley_axle",    // where the pulley hangs
        "trapdoor_hinge", // the pins the doors turn on are joints
        "skateboard_hanger", // holds a wheel's axle under the deck; the suspension has no body
    };
    return prefixes;
}

bool SetUpItemTemplates(const std::vector<std::vector<int>>& rects)
{
    static gw::CountedArrayStorage<gw::Frame, 256> frames;
    frames.clear();
    for (const std::vector<int>& r : rects)
    {
        if (r.size() != 4 || frames.count >= 256)
            return false;
        frames.add(gw::FrameTableUtils::MakeFrame(r[0], r[1], r[2], r[3]));
    }
    if (!gw::PhysicsObjectsUtils::CanInitializeTemplates(frames))
        return false;
    gw::CollisionFiltersUtils::Create();
    gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(frames);
    return true;
}

ItemShapeMatch MeasureItemShape(const ItemShapeCase& c, const ItemPage& page)
{
    Mask body;
    BodyMask(c, body);
    Mask picture;
    PictureMask(c, page, picture);
    ItemShapeMatch match;
    int both = 0, either = 0;
    for (size_t k = 0; k < body.on.size(); ++k)
    {
        match.bodyPixels += body.on[k];
        match.picturePixels += picture.on[k];
        both += body.on[k] & picture.on[k];
        either += body.on[k] | picture.on[k];
    }
    match.iou = either > 0 ? static_cast<double>(both) / either : 0.0;
    return match;
}

std::vector<TiePointMatch> MeasureTiePoints(const ItemShapeCase& c, const ItemPage& page)
{
    std::vector<TiePointMatch> matches;
    {
        Built built(c.kind);
        const gw::PhysicsObject& object = *built.object;
        for (int i = 0; i < object.attachmentCount; ++i)
        {
            const gw::AttachmentPoint& point = object.attachments[i];
            if ((point.typeMask & (gw::AttachmentType::Hook | gw::AttachmentType::Tie)) == 0)
                continue;
            TiePointMatch match;
            match.point = i;
            const gw::Vec2 at = gw::AttachmentUtils::GetPosWS(object, i);
            match.x = at.x;
            match.y = at.y;
            matches.push_back(match);
        }
    }
    if (matches.empty())
        return matches;
    Mask picture;
    PictureMask(c, page, picture);
    const float p = gw::WorldStateUtils::PixelToMeters;
    for (TiePointMatch& match : matches)
    {
        const int i = static_cast<int>(std::floor(Half + match.x / p));
        const int j = static_cast<int>(std::floor(Half - match.y / p));
        for (int dy = -TiePointReach; dy <= TiePointReach && !match.onPicture; ++dy)
            for (int dx = -TiePointReach; dx <= TiePointReach && !match.onPicture; ++dx)
            {
                const int x = i + dx, y = j + dy;
                if (dx * dx + dy * dy <= TiePointReach * TiePointReach && x >= 0 && y >= 0 && x < Grid &&
                    y < Grid && picture.at(x, y))
                    match.onPicture = true;
            }
    }
    return matches;
}

std::vector<uint8_t> ItemBodyMask(const ItemShapeCase& c, int width, int height)
{
    Mask body;
    BodyMask(c, body);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            const int gx = Half - width / 2 + i, gy = Half - height / 2 + j;
            if (gx >= 0 && gy >= 0 && gx < Grid && gy < Grid && body.at(gx, gy))
                std::fill_n(&rgba[(static_cast<size_t>(j) * width + i) * 4], 4, uint8_t{255});
        }
    return rgba;
}

} // namespace contentc
