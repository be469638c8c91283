#include "GameScreen/Rendering/ItemDrawing.h"

#include "GameScreen/GameResources.h"
#include "GameScreen/Rendering/ItemFlags.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/Items/Balloon.h"
#include "Simulation/Items/Billboard.h"
#include "Simulation/Items/BoxingGlove.h"
#include "Simulation/Items/BookUtils.h"
#include "Simulation/Items/BoxingGloveUtils.h"
#include "Simulation/Items/Bumper.h"
#include "Simulation/Items/Dart.h"
#include "Simulation/Items/Helicopter.h"
#include "Simulation/Items/Magnet.h"
#include "Simulation/Items/PiggyBank.h"
#include "Simulation/Items/RadioController.h"
#include "Simulation/Items/RopeUtils.h"
#include "Simulation/Items/Scissors.h"
#include "Simulation/Items/ScissorsUtils.h"
#include "Simulation/Items/Slingshot.h"
#include "Simulation/Items/SpringUtils.h"
#include "Simulation/Items/Trapdoor.h"
#include "Simulation/Items/TrapdoorLever.h"
#include "Simulation/Items/TrapdoorUtils.h"
#include "Simulation/Items/Truck.h"
#include "Simulation/Items/ZipLine.h"
#include "Simulation/Items/ZipLineUtils.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <Core/Handle.h>
#include <Graphics/DrawBatch.h>
#include <Graphics/GraphicsDevice.h>
#include <Math/MathConstants.h>

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace gw
{

namespace SlingshotParams
{
const Vec2 NeutralPointLS = {0.0f, 0.076f};
const Vec2 NeutralPointElasticBack = {0.04f, 0.091f};
const Vec2 NeutralPointElasticFront = {-0.02f, 0.056f};
const Vec2 BackPocketOffset = {0.02f, 0.02f};
} // namespace SlingshotParams

namespace RCParams
{
const Vec2 ButtonOffset = {0.0f, 0.072f};
}

namespace ItemDrawing
{

namespace
{

const Color kFixedTint = {1.0f, 0.31f, 0.122f, 1.0f};

enum
{
    BatchVertexCount = 256,
    BatchIndexCount = 1024,
    MaxRopeBodies = PhysicsObject::MaxBodies,
    MaxRopeSegments = MaxRopeBodies - 1,
    ZipLinePoints = 9,
    ZipLineHandleBody = 2,
};

// The zip line's cable as thick as its wire body while it is set up.
const float ZipLineCableHalfWidth = 0.02f;

CountedArrayStorage<SpriteVertex, BatchVertexCount> vertices;
CountedArrayStorage<unsigned short, BatchIndexCount> indices;

// One rope's strip, rebuilt for every rope.
Vec2 ropeNormals[MaxRopeBodies];
RopeRenderUtils::Vertex ropeVertices[MaxRopeSegments * 4];
Vec2 ropePoints[MaxRopeBodies];
int ropeOrder[MaxRopeBodies];
unsigned short ropeIndices[MaxRopeSegments * 6];
// The zip line's cable points.
Vec2 ropePos[ZipLinePoints];

static_assert(sizeof(RopeRenderUtils::Vertex) == 16, "rope vertices are 16 bytes apart");

// What one item's quads are placed with: the items page, the factor and
// the batch. Frames the page lacks are skipped.
struct Quads
{
    const SpritePage& page;
    float factor;

    bool Has(int frame) const { return HasFrame(page, frame); }

    Vec2 Size(int frame) const { return FrameSize(page, frame); }

    Vec2 Centre(int frame) const { return Size(frame) * 0.5f; }

    void At(int frame, const Vec2& centre) const
    {
        if (Has(frame))
            SpriteRenderer::AddQuadCenteredAt(vertices, indices, frame, centre, page, factor);
    }

    void Scaled(int frame, const Vec2& centre, const Vec2& scale) const
    {
        if (Has(frame))
            SpriteRenderer::AddQuadCenteredAtWithScale(vertices, indices, frame, centre, scale, page, factor, false);
    }

    void Anchored(int frame, const Vec2& anchor, const Vec2& position, const Vec2& scale) const
    {
        if (Has(frame))
            SpriteRenderer::AddQuadWithAnchorPointWithScale(vertices, indices, frame, anchor, position, scale, page,
                                                            factor);
    }

    void Turned(int frame, const Vec2& anchor, const Vec2& position, float angle, const Vec2& scale) const
    {
        if (Has(frame))
            SpriteRenderer::AddQuadWithAnchorPointWithRotation(vertices, indices, frame, anchor, position, angle,
                                                               scale, page, factor);
    }

    // Turned about the frame's centre.
    void TurnedCentred(int frame, const Vec2& position, float angle, const Vec2& scale = Vec2{1.0f, 1.0f}) const
    {
        Turned(frame, Centre(frame), position, angle, scale);
    }
};

template <class Record>
const Record* RecordOf(const PhysicsObject& object, const HandleManager& handles)
{
    return static_cast<const Record*>(handles.Get(object.itemHandle));
}

float MirrorSign(const PhysicsObject& object)
{
    return object.scale.x < 0.0f ? -1.0f : 1.0f;
}

struct Pose
{
    Vec2 at;
    float angle;
};

// Body i's place and turn in the object's own frame (before its rotation
// and mirror): (0, 0) and 0 when the object has no such body.
Pose BodyLocal(const PhysicsObject& object, int i)
{
    if (i < 0 || i >= object.bodyCount || object.bodies[i] == nullptr)
        return Pose{Vec2{0.0f, 0.0f}, 0.0f};
    const b2Vec2 p = object.bodies[i]->GetPosition();
    const Vec2 d = Rotate(-object.angle, Vec2{p.x - object.pos.x, p.y - object.pos.y});
    const float sign = MirrorSign(object);
    return Pose{Vec2{d.x * sign, d.y}, (object.bodies[i]->GetAngle() - object.angle) * sign};
}

// A point of body i, given in the body's own frame, in the object's frame.
Vec2 BodyPointLocal(const PhysicsObject& object, int i, const Vec2& inBody)
{
    if (i < 0 || i >= object.bodyCount || object.bodies[i] == nullptr)
        return Vec2{0.0f, 0.0f};
    const b2Vec2 p = object.bodies[i]->GetWorldPoint(b2Vec2(inBody.x, inBody.y));
    const Vec2 d = Rotate(-object.angle, Vec2{p.x - object.pos.x, p.y - object.pos.y});
    return Vec2{d.x * MirrorSign(object), d.y};
}

// Body i relative to body `base`, in base's frame.
Vec2 RelativeTo(const PhysicsObject& object, int i, int base)
{
    if (i < 0 || i >= object.bodyCount || base < 0 || base >= object.bodyCount || object.bodies[i] == nullptr ||
        object.bodies[base] == nullptr)
        return Vec2{0.0f, 0.0f};
    const b2Vec2 p = object.bodies[i]->GetPosition();
    const b2Vec2 q = object.bodies[base]->GetPosition();
    const Vec2 d = Rotate(-object.bodies[base]->GetAngle(), Vec2{p.x - q.x, p.y - q.y});
    return Vec2{d.x * MirrorSign(object), d.y};
}

bool Resolves(Handle handle, const HandleManager& handles)
{
    return handle.value != 0 && handles.Get(handle) != nullptr;
}

void Flush(const PhysicsObject& object, const GameResources& resources, GraphicsDevice& device,
           const GameRenderState& state)
{
    RenderObjectSprites(object, Vec2{0.0f, 0.0f}, state.fixedHighlight, resources.itemsPage.texture, device);
}

// The rope strip through `count` points with the given triangles, in the
// current (world) frame.
void RenderRopeSegments(int pointCount, const Vec2* points, int indexCount, const unsigned short* ropeTriangles,
                        const SpritePage& page, int frame, const PhysicsObject& object, const GameRenderState& state,
                        GraphicsDevice& device, float halfWidthOverride = 0.0f)
{
    if (pointCount < 2 || indexCount <= 0 || frame < 0 || frame >= page.frames.count || page.texture.width <= 0 ||
        page.texture.height <= 0)
        return;
    const Rect& r = page.frames[frame].rect;
    const float w = static_cast<float>(page.texture.width);
    const float h = static_cast<float>(page.texture.height);
    const Rect uv = {(r.top - 0.5f) / h, (r.bottom + 0.5f) / h, r.left / w, r.right / w};
    const float halfWidth =
        halfWidthOverride > 0.0f ? halfWidthOverride : std::fabs(r.right - r.left) * 0.5f * state.pixelToMeters;
    RopeRenderUtils::CalculateNormals(pointCount, points, ropeNormals);
    RopeRenderUtils::AddVertices(points, ropeNormals, pointCount, halfWidth, uv, ropeVertices);

    int vertexCount = 0;
    for (int i = 0; i < indexCount; ++i)
        vertexCount = std::max(vertexCount, ropeTriangles[i] + 1);
    DrawBatch& batch = device.Batch();
    const DrawBatchScope scope(batch);
    batch.SetTexture(page.texture.name);
    batch.SetBlending(BlendingType::Alpha);
    if (ItemFlags::IsFixed(object) && state.fixedHighlight > Epsilon)
    {
        batch.SetColor(kFixedTint);
        batch.SetEnvironment(DrawBatch::Environment{true, 1.0f - state.fixedHighlight / 2.0f});
    }
    else
    {
        batch.SetColor(ItemFlags::IsGhost(object) && !ItemFlags::IsFixed(object) ? Color{0.5f, 0.5f, 0.5f, 0.5f}
                                                                                 : Color{1.0f, 1.0f, 1.0f, 1.0f});
        batch.SetEnvironment(DrawBatch::Environment{false, 1.0f});
    }
    batch.AddTriangles(vertexCount, &ropeVertices[0].x, sizeof(RopeRenderUtils::Vertex), &ropeVertices[0].u,
                       sizeof(RopeRenderUtils::Vertex), nullptr, 0, indexCount, ropeTriangles);
    batch.SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
}

void RenderRope(const PhysicsObject& object, const GameResources& resources, const GameRenderState& state,
                GraphicsDevice& device)
{
    const int bodyCount = std::min(object.bodyCount, static_cast<int>(MaxRopeBodies));
    if (bodyCount < 3)
        return;
    for (int i = 0; i < bodyCount; ++i)
    {
        if (object.bodies[i] == nullptr)
            return;
    }
    RopeRenderUtils::CalculateBodyIndices(ropeOrder, bodyCount);
    const int pointCount = bodyCount - 1;
    for (int i = 0; i < pointCount; ++i)
    {
        const b2Vec2 p = object.bodies[ropeOrder[i]]->GetPosition();
        ropePoints[i] = Vec2{p.x, p.y};
    }
    const int indexCount = RopeRenderUtils::AddIndices(ropeIndices, object.bodies, ropeOrder, bodyCount);
    RenderRopeSegments(pointCount, ropePoints, indexCount, ropeIndices, resources.itemsPage, 98, object, state,
                       device);
}

// Scissors: the lower blade behind, the upper blade and its glint in front.
void RenderScissors(const Scissors* scissors, const PhysicsObject& object, GraphicsDevice& device,
                    const GameResources& resources, const GameRenderState& state, DepthType::Enum depth)
{
    const Quads q{resources.itemsPage, state.pixelToMeters};
    const float open = scissors != nullptr ? scissors->openAngle : 0.0f;
    const Vec2 mirror{MirrorSign(object), 1.0f};
    auto local = [&](const Vec2& world) {
        const Vec2 d = Rotate(-object.angle, world - object.pos);
        return Vec2{d.x * mirror.x, d.y};
    };
    if (depth == DepthType::Back)
    {
        const Vec2 at = object.bodyCount > 1 ? local(ScissorsUtils::GetBottomHalfPos(object)) : Vec2{0.0f, 0.0f};
        q.TurnedCentred(106, at, -open);
    }
    else
    {
        const Vec2 at = object.bodyCount > 0 ? local(ScissorsUtils::GetTopHalfPos(object)) : Vec2{0.0f, 0.0f};
        q.TurnedCentred(107, at, open);
        if (scissors != nullptr && scissors->shineFrame >= 0)
        {
            if (!scissors->shining)
                q.Turned(101 + scissors->shineFrame, Vec2{23.0f, 13.0f}, at + Rotate(open, Vec2{0.016f, 0.06f}),
                         open, Vec2{1.0f, 1.0f});
            else
                q.TurnedCentred(122, at + Rotate(open, Vec2{0.0f, -0.01f}), scissors->shineAngle + open,
                                Vec2{scissors->shineScale, scissors->shineScale});
        }
    }
    Flush(object, resources, device, state);
}

void RenderPulley(const PhysicsObject& object, GraphicsDevice& device, const GameResources& resources,
                  const GameRenderState& state, DepthType::Enum depth)
{
    const Quads q{resources.itemsPage, state.pixelToMeters};
    if (depth == DepthType::Front)
    {
        q.At(87, Vec2{0.0f, 0.152f});
        q.At(88, Vec2{0.0f, 0.0f});
    }
    else
    {
        const Vec2 size = q.Size(86);
        q.Anchored(86, Vec2{size.x * 0.5f, size.y * 0.5f}, Vec2{0.0f, -0.036f}, Vec2{1.0f, 1.0f});
    }
    Flush(object, resources, device, state);
}

// A band from `from` to `to`: the frame's left edge at from, stretched to the
// band's length and turned along it.
void AddBand(const Quads& q, int frame, const Vec2& from, const Vec2& to)
{
    const Vec2 d = to - from;
    const float length = Length(d);
    const Vec2 size = q.Size(frame);
    const float stretch = size.x > 0.0f ? length / (size.x * q.factor) : 0.0f;
    q.Turned(frame, Vec2{0.0f, size.y * 0.5f}, from, std::atan2(d.y, d.x), Vec2{stretch, 1.0f});
}

void RenderSlingshot(const Slingshot* slingshot, const PhysicsObject& object, GraphicsDevice& device,
                     const GameResources& resources, const GameRenderState& state, DepthType::Enum depth)
{
    const Quads q{resources.itemsPage, state.pixelToMeters};
    const Vec2 pocket = slingshot != nullptr ? slingshot->pouch : SlingshotParams::NeutralPointLS;
    const Vec2 pull = SlingshotParams::NeutralPointLS - pocket;
    const float pocketAngle = Length(pull) > Epsilon ? std::atan2(pull.y, pull.x) : 0.0f;
    if (depth == DepthType::Back)
    {
        AddBand(q, 115, SlingshotParams::NeutralPointElasticBack, pocket);
        q.At(117, Vec2{0.04f, 0.08f});
        q.TurnedCentred(119, pocket + SlingshotParams::BackPocketOffset, pocketAngle);
    }
    else
    {
        AddBand(q, 116, SlingshotParams::NeutralPointElasticFront, pocket);
        q.TurnedCentred(120, pocket, pocketAngle);
        q.At(118, Vec2{0.0f, 0.0f});
    }
    Flush(object, resources, device, state);
}

// A radio controller: the button on its body (it sinks into the base when
// pressed, so the base is drawn over it), the base on its body, and above
// them the sign of the vehicle it drives.
void AddRadioController(const Quads& q, const Pose& base, const Pose& button, int icon)
{
    q.TurnedCentred(91, button.at, button.angle);
    q.TurnedCentred(93, base.at, base.angle);
    q.TurnedCentred(icon, base.at + Rotate(base.angle, Vec2{0.0f, 0.15f}), base.angle);
}

// The controller a vehicle taken from the tray carries until it is placed
// (one body, where the controller's base will stand): drawn as the
// controller will stand there, its button at rest.
void AddCarriedController(const Quads& q, const PhysicsObject& object, int body, int icon)
{
    const Pose base = BodyLocal(object, body);
    AddRadioController(q, base, Pose{base.at + Rotate(base.angle, RCParams::ButtonOffset), base.angle}, icon);
}

void RenderTruck(const Truck* truck, const PhysicsObject& object, GraphicsDevice& device,
                 const GameResources& resources, const GameRenderState& state, DepthType::Enum depth)
{
    // Everything in front: the tow hitch (its ring on the tie point, 5
    // pixels in from the frame's left edge) behind the chassis, then the
    // wheels over the chassis' bottom.
    if (depth == DepthType::Back)
        return;
    const Quads q{resources.itemsPage, state.pixelToMeters};
    if (object.attachmentCount > 0)
    {
        const AttachmentPoint& tie = object.attachments[0];
        q.At(152, Vec2{tie.x + (q.Centre(152).x - 5.0f) * q.factor, tie.y});
    }
    q.At(94, Vec2{0.0f, 0.04f});
    for (int wheel = 1; wheel <= 2; ++wheel)
    {
        const Pose wheelPose = BodyLocal(object, wheel);
        q.TurnedCentred(95, wheelPose.at, wheelPose.angle);
    }
    if (truck != nullptr && truck->needsController && object.bodyCount > 3)
        AddCarriedController(q, object, 3, 90);
    Flush(object, resources, device, state);
}

void RenderZipLine(const ZipLine* zipLine, const PhysicsObject& object, GraphicsDevice& device,
                   const GameResources& resources, const GameRenderState& state, DepthType::Enum depth)
{
    if (depth == DepthType::Back || zipLine == nullptr)
        return;
    // The cable, in world coordinates, between the two anchors.
    const Vec2 start = object.pos;
    const Vec2 end = object.pos + zipLine->endOffset;
    const float length = Length(end - start);
    if (length > Epsilon)
    {
        for (int i = 0; i < ZipLinePoints; ++i)
            ropePos[i] = start + (end - start) * (static_cast<float>(i) / (ZipLinePoints - 1));
        int count = 0;
        for (int i = 0; i < ZipLinePoints - 1; ++i)
        {
            const unsigned short b = static_cast<unsigned short>(4 * i);
            const unsigned short quad[6] = {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2),
                                            static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 3), b};
            for (unsigned short index : quad)
                ropeIndices[count++] = index;
        }
        RenderRopeSegments(ZipLinePoints, ropePos, count, ropeIndices, resources.itemsPage, 98, object, state,
                           device, ZipLineCableHalfWidth);
    }
    const Quads q{resources.itemsPage, state.pixelToMeters};
    // Pulleys, anchors and hanger in the object's frame: the end anchor turned back.
    const Vec2 localEnd = Rotate(-object.angle, end - start);
    const Vec2 localEndMirrored{localEnd.x * MirrorSign(object), localEnd.y};
    q.At(147, Vec2{0.06f, 0.0f});
    q.Scaled(147, localEndMirrored - Vec2{0.06f, 0.0f}, Vec2{-1.0f, 1.0f});
    for (int anchor = 0; anchor < 2 && anchor < object.bodyCount; ++anchor)
        q.At(148, BodyLocal(object, anchor).at);
    if (ZipLineUtils::GetHandleBody(object) != nullptr)
    {
        // The hanger's frame centre lies 0.055 m below the handle body's place,
        // the grip below its tip when something hangs from it.
        const Pose handle = BodyLocal(object, ZipLineHandleBody);
        q.TurnedCentred(149, handle.at + Rotate(handle.angle, Vec2{0.0f, -0.055f}), handle.angle);
        bool hanging = false;
        for (int i = 0; i < object.attachmentCount && i < PhysicsObject::MaxAttachments; ++i)
            hanging = hanging || object.attachments[i].state == AttachmentState::Attached;
        if (hanging)
            q.TurnedCentred(99, handle.at + Rotate(handle.angle, Vec2{0.0f, -0.17f}), handle.angle);
    }
    Flush(object, resources, device, state);
}

// Body i's pose in the object's frame, or `fallback` when the object lacks it.
Pose BodyLocalOr(const PhysicsObject& object, int i, const Pose& fallback)
{
    return i < object.bodyCount && object.bodies[i] != nullptr ? BodyLocal(object, i) : fallback;
}

// A book's picture is the largest book's (variant 0); the others are drawn
// to their own boxes from it.
void AddBook(const Quads& q, const PhysicsObject& object, const HandleManager& handles)
{
    const Book* book = RecordOf<Book>(object, handles);
    int variant = book != nullptr ? book->variant : 0;
    if (variant < 0 || variant >= BookUtils::VariantCount)
        variant = 0;
    const b2Vec2 size = BookUtils::GetHalfExtents(variant);
    const b2Vec2 largest = BookUtils::GetHalfExtents(0);
    q.Scaled(8, Vec2{0.0f, 0.0f}, Vec2{size.x / largest.x, size.y / largest.y});
}

// The spring: the coil stretched along the line between the plates (its
// picture spans them at rest, its ends behind them), then each plate on its
// body.
void AddSpring(const Quads& q, const PhysicsObject& object)
{
    const float inset = object.size - SpringUtils::PlateInset;
    const Pose bottom = BodyLocalOr(object, 1, Pose{Vec2{0.0f, -inset}, 0.0f});
    const Pose top = BodyLocalOr(object, 2, Pose{Vec2{0.0f, inset}, 0.0f});
    const Vec2 d = top.at - bottom.at;
    const float distance = Length(d);
    const float rest = 2.0f * inset;
    if (distance > Epsilon && rest > Epsilon)
        q.Turned(123, q.Centre(123), (bottom.at + top.at) * 0.5f, std::atan2(d.y, d.x) - Pi / 2.0f,
                 Vec2{1.0f, distance / rest});
    q.TurnedCentred(124, bottom.at, bottom.angle);
    q.TurnedCentred(124, top.at, top.angle);
}

// A trapdoor lever whose hinge lies at `hinge`: the stick turned about the
// hinge, its top end where its box ends and its foot behind the base.
void AddLever(const Quads& q, const Vec2& hinge, float baseAngle, float stickAngle)
{
    const Vec2 size = q.Size(141);
    const float top = TrapdoorShapes::StickCentreY + TrapdoorShapes::StickHalfHeight;
    const float foot = q.factor > 0.0f ? (top - size.y * q.factor) / q.factor : 0.0f;
    q.Turned(141, Vec2{size.x * 0.5f, -foot}, hinge, stickAngle, Vec2{1.0f, 1.0f});
    q.TurnedCentred(142, hinge, baseAngle);
}

// The trapdoor: a post at each end of its frame, each door on its body (its
// box reaches from the body's origin towards the middle) and the pins the
// doors turn on; while it carries its lever, the lever on that body.
void AddTrapdoor(const Quads& q, const PhysicsObject& object, const HandleManager& handles)
{
    const float s = object.size;
    const float doorLength = 0.3f * s;
    const float hingeX = 2.0f * doorLength + 0.025f;
    q.At(143, Vec2{-0.8f * s, 0.01f});
    q.Scaled(143, Vec2{0.8f * s, 0.01f}, Vec2{-1.0f, 1.0f});
    const int frames[2] = {144, 145};
    for (int side = 0; side < 2; ++side)
    {
        // The box's centre in the door's own frame, towards the middle.
        const int body = 1 + side;
        const float inward = side == 0 ? 1.0f : -1.0f;
        if (body < object.bodyCount && object.bodies[body] != nullptr)
            q.TurnedCentred(frames[side], BodyPointLocal(object, body, Vec2{inward * doorLength, 0.0f}),
                            BodyLocal(object, body).angle);
        else
            q.At(frames[side], Vec2{-inward * 1.09f * doorLength, 0.0f});
    }
    q.At(140, Vec2{-hingeX, -0.03f});
    q.At(140, Vec2{hingeX, -0.03f});
    const Trapdoor* trapdoor = RecordOf<Trapdoor>(object, handles);
    if (trapdoor != nullptr && trapdoor->needsLever && object.bodyCount > 3 && object.bodies[3] != nullptr)
    {
        const Pose lever = BodyLocal(object, 3);
        AddLever(q, lever.at, lever.angle, lever.angle);
    }
}

// The front layer of a kind with plain sprites; false for kinds drawn by a
// function of their own or without a front layer.
void AddFrontSprites(const PhysicsObject& object, const Quads& q, const HandleManager& handles,
                     const VisualWorldState& visual)
{
    const Vec2 origin{0.0f, 0.0f};
    switch (object.kind)
    {
    case ItemType::Shelf: q.At(112, origin); break;
    case ItemType::TennisBall: q.At(138, origin); break;
    case ItemType::BowlingBall: q.At(12, origin); break;
    case ItemType::SoccerBall: q.At(121, origin); break;
    case ItemType::Balloon:
    {
        // The frame's centre a little below the body's: the round part fills
        // the frame's top, the neck and knot its bottom.
        q.At(1, Vec2{0.0f, -0.025f});
        const Balloon* balloon = RecordOf<Balloon>(object, handles);
        if (balloon != nullptr && balloon->popped)
        {
            int n = static_cast<int>((0.15f - balloon->popTimer) * 26.6667f);
            n = n < 0 ? 0 : std::min(n, 3);
            q.At(2 + n, Vec2{0.0f, -0.025f});
        }
        break;
    }
    case ItemType::Bucket: q.At(26, origin); break;
    case ItemType::Hook: q.At(57, origin); break;
    case ItemType::MediumBox: q.At(30, origin); break;
    case ItemType::SmallBox: q.At(31, origin); break;
    case ItemType::FishBowl:
        q.At(42, origin);
        q.At(41, Vec2{0.0f, -0.02f});
        q.At(43, Vec2{0.09f, 0.01f});
        break;
    case ItemType::Piggy:
    {
        if (!ItemFlags::IsBroken(object))
        {
            q.Scaled(74, origin, Vec2{1.0f, 1.0f});
        }
        else
        {
            const int pieces[4] = {32, 75, 76, 77};
            for (int i = 0; i < 4; ++i)
            {
                const Pose piece = BodyLocal(object, i);
                q.TurnedCentred(pieces[i], piece.at, piece.angle);
            }
        }
        const PiggyBank* piggy = RecordOf<PiggyBank>(object, handles);
        if (piggy != nullptr && ItemFlags::IsBroken(object) && piggy->breakTime <= 0.2f)
        {
            int n = static_cast<int>(piggy->breakTime * 20.0f);
            n = n < 0 ? 0 : std::min(n, 3);
            q.At(69 + n, origin);
        }
        break;
    }
    case ItemType::BoxingGlove:
    {
        const BoxingGlove* glove = RecordOf<BoxingGlove>(object, handles);
        const float armAngle = glove != nullptr ? glove->armAngle : 0.0f;
        const Pose fist = BodyLocal(object, 1);
        // The arm runs from the cabinet's mouth to the back of the wrist; at
        // rest it lies inside the cabinet.
        const Vec2 mouth{0.1f, 0.0f};
        const Vec2 wrist = fist.at + Rotate(fist.angle, Vec2{-0.19f, 0.0f});
        const Vec2 reach = wrist - mouth;
        const float extension = std::max(0.0f, reach.x);
        const Vec2 one{1.0f, 1.0f};
        if (extension > 0.0f)
        {
            // The spring coils stretched over the reach, behind the folding links.
            const int springs[4] = {15, 16, 18, 17};
            const Vec2 size = q.Size(15);
            const float stretch = size.x > 0.0f ? extension / (4.0f * size.x * q.factor) : 1.0f;
            for (int i = 0; i < 4; ++i)
            {
                const Vec2 at = mouth + reach * ((static_cast<float>(i) + 0.5f) / 4.0f);
                q.Anchored(springs[i], q.Centre(springs[i]), at, Vec2{stretch, 1.0f});
            }
            for (int i = 0; i < 10; ++i)
            {
                const Vec2 at = mouth + reach * ((static_cast<float>(i) + 0.5f) / 10.0f);
                q.TurnedCentred(i < 4 ? 19 : 20, at, i % 2 == 0 ? armAngle : -armAngle);
            }
        }
        // The trigger button sinks into the post as it is pressed.
        const float button = glove != nullptr ? glove->buttonAnimation.value : BoxingGloveUtils::ButtonUp;
        q.Scaled(13, Vec2{-0.2f, 0.228f + (button - BoxingGloveUtils::ButtonUp) * q.factor}, one);
        q.Scaled(14, Vec2{-0.075f, 0.04f}, one);
        // The glove on the fist, squashed while the arm is out.
        const int squash = extension > 0.2f ? 2 : (extension > 0.05f ? 1 : 0);
        q.TurnedCentred(23 + squash, fist.at + Rotate(fist.angle, Vec2{-0.045f, 0.0f}), fist.angle);
        break;
    }
    case ItemType::Book: AddBook(q, object, handles); break;
    case ItemType::BilliardsBall: q.At(0, origin); break;
    case ItemType::Pipe: q.At(79, origin); break;
    case ItemType::Pipe90: q.At(80, origin); break;
    case ItemType::Doll:
    {
        // Every part on its own body, turned with it: the legs and the torso
        // (its box hangs 0.015 m below the body's place), the arms, then the
        // head with its ponytail behind it.
        const Pose torso = BodyLocal(object, 0);
        const Pose head = BodyLocal(object, 1);
        q.TurnedCentred(38, BodyLocal(object, 4).at, BodyLocal(object, 4).angle);
        q.TurnedCentred(39, BodyLocal(object, 5).at, BodyLocal(object, 5).angle);
        q.TurnedCentred(35, torso.at + Rotate(torso.angle, Vec2{0.0f, -0.015f}), torso.angle);
        q.TurnedCentred(36, BodyLocal(object, 2).at, BodyLocal(object, 2).angle);
        q.TurnedCentred(37, BodyLocal(object, 3).at, BodyLocal(object, 3).angle);
        q.TurnedCentred(40, head.at + Rotate(head.angle, Vec2{-0.07f, 0.0f}), head.angle + 0.5f);
        q.TurnedCentred(34, head.at, head.angle);
        // The knot where a rope is tied, on the torso.
        if (object.attachmentCount > 0 && object.attachments[0].state == AttachmentState::Attached)
        {
            const AttachmentPoint& tie = object.attachments[0];
            q.At(96, torso.at + Rotate(torso.angle, Vec2{tie.x, tie.y}));
        }
        break;
    }
    case ItemType::Skateboard:
    {
        // The deck's frame a little above its body, as its ends turn up; a
        // hanger under the deck above each wheel, then the wheels over them.
        q.Scaled(113, Vec2{0.0f, 5.0f * q.factor}, Vec2{1.0f, 1.0f});
        const float deckBottom = -0.014f;
        for (int wheel = 1; wheel <= 2; ++wheel)
        {
            const Vec2 hanger = q.Size(151) * q.factor;
            q.At(151, Vec2{BodyLocal(object, wheel).at.x, deckBottom - hanger.y * 0.5f});
        }
        for (int wheel = 1; wheel <= 2; ++wheel)
        {
            const Pose wheelPose = BodyLocal(object, wheel);
            q.TurnedCentred(114, wheelPose.at, wheelPose.angle);
        }
        break;
    }
    case ItemType::Seesaw:
    {
        // The plank's box lies 0.024 m above its hinge, turning with it.
        const Pose plank = BodyLocal(object, 1);
        const Vec2 size = q.Size(108);
        const Vec2 middle = plank.at + Rotate(plank.angle, Vec2{0.0f, 0.024f});
        for (float side : {1.0f, -1.0f})
            q.Turned(108, Vec2{size.x, size.y * 0.5f}, middle, plank.angle, Vec2{side, 1.0f});
        q.At(109, origin);
        break;
    }
    case ItemType::Star:
    {
        q.At(137, origin);
        const int k = VisualWorldStateUtils::GetStarIndexForHandle(visual.stars, object.itemHandle);
        if (k >= 0 && object.itemHandle.value != 0)
            q.At(125 + visual.stars[k].frame, origin);
        break;
    }
    case ItemType::Magnet:
    {
        q.At(62, origin);
        const Magnet* magnet = RecordOf<Magnet>(object, handles);
        if (magnet != nullptr && magnet->attracting)
            q.At(63 + magnet->frame, Vec2{0.0f, 0.19f});
        break;
    }
    case ItemType::Pinball: q.At(78, origin); break;
    case ItemType::Plane: q.At(73, origin); break;
    case ItemType::Spring: AddSpring(q, object); break;
    case ItemType::Dart:
    {
        q.At(33, Vec2{0.007f, 0.0f});
        const Dart* dart = RecordOf<Dart>(object, handles);
        if (dart != nullptr && dart->stuck && dart->sparkling)
            q.TurnedCentred(122, Vec2{-0.002f, 0.0f}, dart->sparkleAngle,
                            Vec2{dart->sparkleScale, dart->sparkleScale});
        break;
    }
    case ItemType::Lamp: q.At(59, origin); break;
    case ItemType::Basket: q.At(61, origin); break;
    case ItemType::Bumper:
    {
        const Bumper* bumper = RecordOf<Bumper>(object, handles);
        q.At(bumper != nullptr && bumper->hitState != 0 ? 29 : 28, origin);
        break;
    }
    case ItemType::RadioController:
    {
        const RadioController* rc = RecordOf<RadioController>(object, handles);
        int icon = 150;
        if (rc != nullptr && Resolves(rc->target, handles))
        {
            if (rc->target.Type() == ItemType::Truck)
                icon = 90;
            else if (rc->target.Type() == ItemType::Helicopter)
                icon = 92;
        }
        const Pose base = BodyLocal(object, 0);
        const Pose button = object.bodyCount > 1 && object.bodies[1] != nullptr
                                ? BodyLocal(object, 1)
                                : Pose{base.at + Rotate(base.angle, RCParams::ButtonOffset), base.angle};
        AddRadioController(q, base, button, icon);
        break;
    }
    case ItemType::Trapdoor: AddTrapdoor(q, object, handles); break;
    case ItemType::TrapdoorLever:
    {
        const Pose base = BodyLocalOr(object, 0, Pose{origin, 0.0f});
        const Pose stick = BodyLocalOr(object, 1, base);
        AddLever(q, base.at, base.angle, stick.angle);
        break;
    }
    case ItemType::Helicopter:
    {
        // One body: the cabin with boom and skid, the tail fin on the tail
        // rotor's box, and the turning main rotor on the rotor's box (their
        // places scale with the size, as the boxes do).
        const Helicopter* heli = RecordOf<Helicopter>(object, handles);
        const float s = object.size;
        q.At(45, origin);
        q.At(56, Vec2{s, 0.1f * s});
        const float phase = heli != nullptr ? heli->mainRotorAngle : 0.0f;
        int frame = static_cast<int>(std::fmod(std::fabs(phase) * 10.0f, 10.0f));
        frame = std::min(std::max(frame, 0), 9);
        q.At(46 + frame, Vec2{-0.36f * s, 0.475f * s});
        if (heli != nullptr && heli->needsController && object.bodyCount > 1)
            AddCarriedController(q, object, 1, 92);
        break;
    }
    case ItemType::BouncyBall: q.At(11, origin); break;
    default: break;
    }
}

} // namespace

SpriteRenderer::Vertices& BatchVertices()
{
    return vertices;
}

SpriteRenderer::Indices& BatchIndices()
{
    return indices;
}

bool BatchHasRoomFor(int quads)
{
    return SpriteRenderer::HasRoomFor(vertices, indices, quads);
}

void TurnOnColorInterpolationCombiners(const Color& /*color*/, float t)
{
    DrawBatch::ApplyEnvironment({true, t});
    glColor4f(kFixedTint.r, kFixedTint.g, kFixedTint.b, kFixedTint.a);
}

void RenderObjectSprites(const PhysicsObject& object, const Vec2& offset, float highlight, const Texture& texture,
                         GraphicsDevice& device)
{
    DrawBatch& batch = device.Batch();
    const DrawBatchScope scope(batch);
    batch.Push();
    batch.Translate(object.pos.x, object.pos.y);
    batch.Rotate(object.angle);
    batch.Scale(object.scale.x, object.scale.y);
    batch.Translate(offset.x, offset.y);
    batch.SetTexture(texture.name);
    const bool fixed = ItemFlags::IsFixed(object);
    if (fixed && highlight > Epsilon)
    {
        batch.SetColor(kFixedTint);
        batch.SetBlending(BlendingType::Alpha);
        batch.SetEnvironment(DrawBatch::Environment{true, 1.0f - highlight / 2.0f});
    }
    else
    {
        // Otherwise the colour the caller set (white, or a prop's fade).
        if (ItemFlags::IsGhost(object) && !fixed)
            batch.SetColor(Color{0.6f, 0.4f, 0.4f, 0.4f});
        batch.SetBlending(BlendingType::Premultiplied);
        batch.SetEnvironment(DrawBatch::Environment{false, 1.0f});
    }
    batch.AddTriangles(vertices.count, &vertices.elements[0].x, sizeof(SpriteVertex), &vertices.elements[0].u,
                       sizeof(SpriteVertex), nullptr, 0, indices.count, indices.elements);
    vertices.clear();
    indices.clear();
    batch.SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    batch.Pop();
}

void RenderGameItem(const PhysicsObject& object, DepthType::Enum depth, const HandleManager& handles,
                    const VisualWorldState& visual, GraphicsDevice& device, const GameResources& resources,
                    const GameRenderState& state)
{
    if (!ItemFlags::IsValid(object))
        return;
    const Quads q{resources.itemsPage, state.pixelToMeters};
    const Vec2 origin{0.0f, 0.0f};

    // Kinds with a drawing of their own at both depths.
    switch (object.kind)
    {
    case ItemType::Scissors:
        RenderScissors(RecordOf<Scissors>(object, handles), object, device, resources, state, depth);
        return;
    case ItemType::Pulley:
        RenderPulley(object, device, resources, state, depth);
        return;
    case ItemType::Slingshot:
        RenderSlingshot(RecordOf<Slingshot>(object, handles), object, device, resources, state, depth);
        return;
    case ItemType::Truck:
        RenderTruck(RecordOf<Truck>(object, handles), object, device, resources, state, depth);
        return;
    case ItemType::ZipLine:
        RenderZipLine(RecordOf<ZipLine>(object, handles), object, device, resources, state, depth);
        return;
    default:
        break;
    }

    if (depth == DepthType::Back)
    {
        switch (object.kind)
        {
        case ItemType::Shelf:
            q.At(111, Vec2{0.0f, -0.2f * object.size});
            Flush(object, resources, device, state);
            break;
        case ItemType::Bucket:
            q.At(27, Vec2{-0.01f, object.size});
            Flush(object, resources, device, state);
            break;
        case ItemType::Pipe:
            q.At(84, Vec2{-0.16f, 0.0f});
            Flush(object, resources, device, state);
            q.At(85, Vec2{0.17f, 0.0f});
            Flush(object, resources, device, state);
            q.At(83, origin);
            Flush(object, resources, device, state);
            break;
        case ItemType::Pipe90:
            q.At(81, origin);
            Flush(object, resources, device, state);
            q.At(82, origin);
            Flush(object, resources, device, state);
            break;
        case ItemType::Billboard:
        {
            const Billboard* billboard = RecordOf<Billboard>(object, handles);
            const int billboardState = billboard != nullptr ? (billboard->itemData & 0xF) : 0;
            if (billboardState == 2)
                q.At(110, origin);
            else if (billboardState == 3)
                q.At(6, origin);
            Flush(object, resources, device, state);
            break;
        }
        case ItemType::Basket:
            q.At(60, origin);
            Flush(object, resources, device, state);
            break;
        default:
            break;
        }
        return;
    }

    switch (object.kind)
    {
    case ItemType::Billboard:
    case ItemType::WorldBound:
    case ItemType::ReturnItemArea:
    case ItemType::None:
        return;
    case ItemType::Rope:
        RenderRope(object, resources, state, device);
        Flush(object, resources, device, state);
        return;
    default:
        break;
    }
    AddFrontSprites(object, q, handles, visual);
    Flush(object, resources, device, state);
}

void RenderKnots(const PhysicsObject& object, const PhysicsObjectCollection& objects, GraphicsDevice& device,
                 const GameResources& resources, const GameRenderState& state)
{
    if (!ItemFlags::IsValid(object) || object.attachmentCount <= 0 || object.kind == ItemType::Rope ||
        object.kind == ItemType::Doll || object.kind == ItemType::ZipLine)
        return;
    const Quads q{resources.itemsPage, state.pixelToMeters};
    bool any = false;
    for (int i = 0; i < object.attachmentCount && i < PhysicsObject::MaxAttachments; ++i)
    {
        const AttachmentPoint& point = object.attachments[i];
        if (point.state != AttachmentState::Attached)
            continue;
        const int partner = point.partnerObject;
        if (partner >= 0 && partner < objects.count && objects.objects[partner].kind == ItemType::Hook)
            continue;
        Vec2 at{point.x, point.y - 0.03f};
        if (point.bodyIndex > 0)
            at = at + RelativeTo(object, point.bodyIndex, 0);
        q.Turned(97, q.Centre(97), at, 0.0f, Vec2{1.0f, 1.0f});
        any = true;
    }
    if (any)
        Flush(object, resources, device, state);
}

} // namespace ItemDrawing

} // namespace gw
