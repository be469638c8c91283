#include "SolutionFinger.h"
#include "LevelMeasures.h"
#include "SolutionPieces.h"

#include <GameScreen/GameTouchHandler.h>
#include <GameScreen/Toolbox.h>
#include <GameScreen/Touches.h>
#include <Simulation/GameItem.h>
#include <Simulation/GameParams.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace leveldesign
{

namespace
{

using gw::ItemType;
using gw::LevelLayout;
using gw::Vec2;

double gFingerClock = 0.0;

// The flip handle's centre off the centre of the selected piece: on its
// turning ring, up and to the right.
const Vec2 FlipHandleOffset{0.4f * 0.70710678f, 0.4f * 0.70710678f};

} // namespace

SolutionFinger::SolutionFinger(double frameTime, SettleFrames settle, CarrierRoom carrier, bool detailedNotes)
    : m_frameTime(frameTime), m_settle(settle), m_carrier(carrier), m_detailedNotes(detailedNotes)
{
    gFingerClock = 1000.0;
    gw::TouchUtils::SetClock(&SolutionFinger::Clock);
}

SolutionFinger::~SolutionFinger()
{
    gw::TouchUtils::SetClock(nullptr);
}

double SolutionFinger::Clock()
{
    return gFingerClock;
}

/**
 * The game's own touch area of the handle, widened by 5 cm: a finger put
 * down there mirrors the piece instead of turning it.
 */
bool SolutionFinger::NearFlipHandle(const Vec2& centre, const Vec2& at)
{
    const gw::Rect& box = gw::GameParams::flippingGizmoTouchRect;
    const float margin = 0.05f;
    const Vec2 d = at - (centre + FlipHandleOffset);
    return d.x > box.left - margin && d.x < box.right + margin && d.y > box.bottom - margin && d.y < box.top + margin;
}

Vec2 SolutionFinger::Miss()
{
    return Vec2{0.0f, 0.0f};
}

float SolutionFinger::MissTurn()
{
    return 0.0f;
}

// ---- frames and the screen ----

void SolutionFinger::Frames(int n)
{
    for (int i = 0; i < n; ++i)
    {
        gFingerClock += m_frameTime;
        if (!StepFrame())
            return;
    }
}

void SolutionFinger::Settle()
{
    for (int i = 0; i < m_settle.busy && Busy(); ++i)
        Frames();
    Frames(m_settle.rest);
}

Vec2 SolutionFinger::World(const Px& p)
{
    return gw::GameTouchHandler::ScreenToWorld(
        Vec2{static_cast<float>(p.x), static_cast<float>(gw::GameParams::NativeScreenHeight - p.y)}, State());
}

Px SolutionFinger::Shifted(const Px& start, const Vec2& from, const Vec2& to)
{
    const Px a = Window(from), b = Window(to);
    return Px{start.x + b.x - a.x, start.y + b.y - a.y};
}

/** Moves a held finger along a straight line, a frame per step. */
void SolutionFinger::Glide(const Px& from, const Px& to, int steps)
{
    for (int i = 1; i <= steps; ++i)
    {
        Move(Px{from.x + static_cast<int>(std::lround((to.x - from.x) * double(i) / steps)),
                from.y + static_cast<int>(std::lround((to.y - from.y) * double(i) / steps))});
        Frames();
    }
}

/** A glide close to `to`, the last pixels slowly (so that ends snap to what they meet), a still moment. */
void SolutionFinger::Approach(const Px& now, const Px& to)
{
    const int dx = to.x - now.x, dy = to.y - now.y;
    const double length = std::hypot(dx, dy);
    if (length > 8.0)
    {
        const Px near{to.x - static_cast<int>(std::lround(dx * 4.0 / length)),
                      to.y - static_cast<int>(std::lround(dy * 4.0 / length))};
        Glide(now, near, std::max(4, static_cast<int>(length / 12.0)));
        Glide(near, to, 4);
    }
    else
        Glide(now, to, 4);
    Frames(10);
}

/** A glide to `to` at a hand's even speed, let go of in the next frame, as a player lets a rope end go. */
void SolutionFinger::Sweep(const Px& now, const Px& to)
{
    Glide(now, to, std::max(1, static_cast<int>(std::lround(std::hypot(to.x - now.x, to.y - now.y) / 12.0))));
    Frames();
}

// ---- what lies where ----

std::vector<int> SolutionFinger::ObjectsOf(int kind)
{
    return ObjectsOfKind(Objects(), kind);
}

int SolutionFinger::ByHandle(gw::Handle handle)
{
    return ObjectByHandle(Objects(), handle);
}

Vec2 SolutionFinger::PartPos(gw::Handle piece, int body)
{
    const b2Vec2 p = Objects().objects[ByHandle(piece)].bodies[body]->GetPosition();
    return Vec2{p.x, p.y};
}

/** Whether a window pixel lies on the stage, inside the screen, where a finger touches it. */
bool SolutionFinger::OnStage(const Px& p)
{
    const Vec2 w = World(p);
    return p.x > 4 && p.x < gw::GameParams::NativeScreenWidth - 4 && p.y > 4 && Touchable(p) && w.y > 0.01f &&
           w.x > 0.01f && w.x < 3.40f;
}

/** Whether a world point lies on the stage, inside its edges, where a finger touches it. */
bool SolutionFinger::Reachable(const Vec2& at)
{
    return at.x > 0.03f && at.x < 3.38f && at.y > 0.03f && at.y < 2.05f && OnStage(Window(at));
}

bool SolutionFinger::BandClear(const Vec2& a, const Vec2& b, float halfWidth, gw::Handle ignore)
{
    return leveldesign::BandClear(State().world, a, b, halfWidth, ignore);
}

// ---- gestures ----

int SolutionFinger::SlotOf(int kind)
{
    const gw::Toolbox& tray = State().world.toolbox;
    for (int i = 0; i < tray.slotCount; ++i)
        if (tray.slots[i].type == kind && tray.slots[i].amount != 0)
            return i;
    return -1;
}

Px SolutionFinger::SlotPixel(int slot)
{
    const gw::Toolbox& tray = State().world.toolbox;
    const Vec2 c = gw::ToolboxUtils::GetCenterForSlot(tray, slot);
    return Px{static_cast<int>(std::lround(tray.buttonX + (c.x < 0.0f ? c.x : 0.0f))),
              gw::GameParams::NativeScreenHeight - static_cast<int>(std::lround(tray.buttonY + c.y))};
}

/**
 * Takes a piece of the kind out of the tray and drops it so that the part
 * the tray hands over (its centre, a rope's middle) lies at `at`.
 */
gw::Handle SolutionFinger::TakeFromTray(int kind, const Vec2& at)
{
    const int slot = SlotOf(kind);
    if (slot < 0)
    {
        log += std::string(" no ") + KindName(kind) + " in the tray;";
        return gw::Handle();
    }
    const std::vector<int> before = ObjectsOf(kind);
    const Px start = SlotPixel(slot);
    Press(start);
    Frames(2);
    // Up out of the strip: the first move only marks the place, the next decides.
    for (int i = 1; i <= 4; ++i)
    {
        Move(Px{start.x, start.y - 4 * i});
        Frames();
    }
    if (Touch().mode != gw::TouchMode::MoveWaitingForSecondTouch || Touch().objectIndex < 0)
    {
        log += " the tray gave no piece";
        if (m_detailedNotes)
            log += " (mode " + std::to_string(Touch().mode) + ")";
        log += ";";
        Release(Px{start.x, start.y - 16});
        Settle();
        return gw::Handle();
    }
    const int index = Touch().objectIndex;
    const gw::Handle handle = Objects().objects[index].itemHandle;
    // The piece follows the finger from where the tray handed it over: the
    // part held goes where it lies off the piece's centre.
    const gw::PhysicsObject& held = Objects().objects[index];
    const b2Vec2 part = held.bodies[Touch().bodyIndex]->GetPosition();
    const Vec2 grab = Touch().grabPosition;
    const Vec2 offset = at + (Vec2{part.x, part.y} - held.pos) - grab;
    const Px now{start.x, start.y - 16};
    const Px to = Shifted(start, grab, grab + offset);
    if (m_detailedNotes && !Touchable(to))
        log += " the drop point lies where a finger does not touch the stage;";
    Glide(now, to, std::max(6, static_cast<int>(std::hypot(to.x - now.x, to.y - now.y) / 12.0)));
    Frames(10);
    Release(to);
    Settle();
    const int placedNow = ByHandle(handle);
    if (ObjectsOf(kind).size() != before.size() + 1 || placedNow < 0)
    {
        log += std::string(" the ") + KindName(kind) + " went back to the tray;";
        return gw::Handle();
    }
    placed.emplace_back(m_placing, handle);
    if (m_detailedNotes)
    {
        const gw::PhysicsObject& o = Objects().objects[placedNow];
        std::ostringstream m;
        m << " took a " << KindName(kind) << " (object " << index << "->" << placedNow << ") to " << at.x << ","
          << at.y << ", dropped at " << o.pos.x << "," << o.pos.y << " angle " << o.angle << ";";
        log += m.str();
    }
    return handle;
}

/** Drags a body of an object (a rope end, a pouch) to `to`, held at `grip` off the body's centre. */
bool SolutionFinger::DragPart(gw::Handle piece, int body, const Vec2& to, const Vec2& grip)
{
    const int object = ByHandle(piece);
    if (object < 0 || body >= Objects().objects[object].bodyCount)
    {
        log += " a piece to drag is gone;";
        return false;
    }
    const b2Vec2 p = Objects().objects[object].bodies[body]->GetPosition();
    const Vec2 from{p.x + grip.x, p.y + grip.y};
    const Px start = Window(from);
    Press(start);
    Frames(2);
    Move(Px{start.x, start.y - 6});
    Frames();
    if (Touch().mode != gw::TouchMode::MoveWaitingForSecondTouch || Touch().objectIndex != object ||
        Touch().bodyIndex != body)
    {
        log += " a drag took the wrong part";
        if (m_detailedNotes)
        {
            std::ostringstream s;
            s << " (part " << body << " of a " << KindName(Objects().objects[object].kind) << "; it took object "
              << Touch().objectIndex << " part " << Touch().bodyIndex << ", mode " << Touch().mode << ")";
            log += s.str();
        }
        log += ";";
        Release(Px{start.x, start.y - 6});
        Settle();
        return false;
    }
    const Px end = Shifted(start, Touch().grabPosition, to + grip);
    if (m_detailedNotes && !Touchable(end))
        log += " the end of a part's drag lies where a finger does not touch the stage;";
    if (Objects().objects[object].kind == ItemType::Rope && body != 0)
        Sweep(Px{start.x, start.y - 6}, end);
    else
        Approach(Px{start.x, start.y - 6}, end);
    if (m_detailedNotes)
        NoteGhost(object);
    Release(end);
    Settle();
    if (ByHandle(piece) < 0)
    {
        log += " a dragged piece went back to the tray;";
        return false;
    }
    return true;
}

/** Notes what a piece about to be let go stands in, when it may not stay there. */
void SolutionFinger::NoteGhost(int object)
{
    const gw::PhysicsObject& o = Objects().objects[object];
    if ((o.stateFlags & gw::PhysicsObjectStateFlags::Ghost) == 0)
        return;
    std::ostringstream m;
    m << " a " << KindName(o.kind) << " may not stay at " << o.pos.x << "," << o.pos.y << " angle " << o.angle
      << " (touching";
    for (int i = 0; i < o.bodyCount; ++i)
        for (const b2ContactEdge* e = o.bodies[i]->GetContactList(); e; e = e->next)
            if (e->contact->IsTouching() && e->contact->IsEnabled())
                if (const gw::PhysicsObject* other = gw::GetPhysicsObject(e->other))
                    if (other != &o)
                        m << " a " << KindName(other->kind) << " at " << other->pos.x << "," << other->pos.y;
    m << ");";
    log += m.str();
}

/**
 * Carries a placed piece whose drop or turn left it away from `at` (a turned
 * piece may not fit where the upright one was dropped) to its place, held
 * where it is drawn.
 */
void SolutionFinger::MoveTo(gw::Handle piece, const Vec2& at)
{
    const int object = ByHandle(piece);
    if (object < 0)
        return;
    const Vec2 off = Objects().objects[object].pos - at;
    if (std::hypot(off.x, off.y) < 0.003f)
        return;
    DragPart(piece, 0, at + (PartPos(piece, 0) - Objects().objects[object].pos));
}

/** Selects a placed piece by a tap on it, unless it is the selection already. */
bool SolutionFinger::Select(gw::Handle piece)
{
    const int object = ByHandle(piece);
    if (object < 0)
        return false;
    if (Touch().selectedObject == object)
        return true;
    const Px at = Window(Objects().objects[object].pos);
    Press(at);
    Frames(2);
    Release(at);
    Settle();
    if (Touch().selectedObject != object)
    {
        log += " a tap did not select the piece;";
        return false;
    }
    return true;
}

/**
 * Turns the selected piece by its ring to `angle`: a finger on the ring
 * carried round its centre. Of the ring's radii and starting directions the
 * pair of pixels whose turn comes closest to the one wanted is used; the
 * finger never goes down on or near the flip handle, which lies on the ring.
 */
bool SolutionFinger::Turn(gw::Handle piece, float angle)
{
    if (!Select(piece))
        return false;
    const int object = ByHandle(piece);
    const gw::PhysicsObject& o = Objects().objects[object];
    const Vec2 c = o.pos;
    const float mirror = o.scale.x;
    const double turn = angle - o.angle;
    if (std::fabs(turn) < 1e-4)
        return true;
    double bestError = 1e9;
    Px bestStart, bestEnd;
    double bestA0 = 0.0, bestR = 0.0;
    for (double r = 0.28; r <= 0.48; r += 0.005)
        for (double a0 = 0.0; a0 < 6.283; a0 += 0.02)
        {
            const Px s = Window(c + Vec2{float(r * std::cos(a0)), float(r * std::sin(a0))});
            const Px e = Window(c + Vec2{float(r * std::cos(a0 + turn)), float(r * std::sin(a0 + turn))});
            if (!OnStage(s) || !OnStage(e) || NearFlipHandle(c, World(s)))
                continue;
            const Vec2 ws = World(s) - c, we = World(e) - c;
            const double got =
                std::atan2(double(ws.x) * we.y - double(ws.y) * we.x, double(ws.x) * we.x + double(ws.y) * we.y);
            const double miss = std::fabs(got - turn);
            if (miss < bestError)
                bestError = miss, bestStart = s, bestEnd = e, bestA0 = a0, bestR = r;
        }
    if (bestError > 0.01)
    {
        log += " no place on the stage to turn a piece;";
        return false;
    }
    Press(bestStart);
    Frames(2);
    if (Touch().mode != gw::TouchMode::RotateSelected)
    {
        log += " the ring did not take the finger";
        if (m_detailedNotes)
            log += " (mode " + std::to_string(Touch().mode) + ")";
        log += ";";
        Release(bestStart);
        Settle();
        return false;
    }
    const int steps = std::max(4, static_cast<int>(std::fabs(turn) / 0.1));
    for (int i = 1; i < steps; ++i)
    {
        const double a = bestA0 + turn * i / steps;
        Move(Window(c + Vec2{float(bestR * std::cos(a)), float(bestR * std::sin(a))}));
        Frames();
    }
    Move(bestEnd);
    Frames(10);
    Release(bestEnd);
    Settle();
    if (ByHandle(piece) < 0)
        return false;
    if (Objects().objects[ByHandle(piece)].scale.x != mirror)
    {
        log += " the turn mirrored the piece;";
        return false;
    }
    return true;
}

/** Presses the selected piece's flip handle. */
bool SolutionFinger::Flip(gw::Handle piece)
{
    if (!Select(piece))
        return false;
    const int object = ByHandle(piece);
    const float before = Objects().objects[object].scale.x;
    const Px at = Window(Objects().objects[object].pos + FlipHandleOffset);
    Press(at);
    Frames(2);
    Release(at);
    Settle();
    Frames(20);
    if (ByHandle(piece) < 0 || Objects().objects[ByHandle(piece)].scale.x == before)
    {
        log += " the flip handle did not mirror a piece;";
        return false;
    }
    return true;
}

/** Turns a piece to the solution's angle (missed by the hand), unless it already stands so. */
void SolutionFinger::TurnTo(gw::Handle piece, float angle)
{
    const int object = ByHandle(piece);
    if (object >= 0 && std::fabs(angle - Objects().objects[object].angle) > 1e-4f)
        Turn(piece, angle + MissTurn());
}

// ---- the solution's pieces ----

/** Whether a piece dropped at `at` and the partner it carries (to its left) lie clear of other items. */
bool SolutionFinger::RoomForCarrier(const Vec2& at)
{
    const float left = m_carrier.left;
    if (!Reachable(at) || at.x - left < 0.03f || at.x + 0.4f > 3.38f || at.y - 0.15f < 0.0f)
        return false;
    for (float y = at.y - 0.15f; y <= at.y + 0.2f; y += 0.05f)
        if (!BandClear(Vec2{at.x - left, y}, Vec2{at.x + 0.4f, y}, 0.025f))
            return false;
    return true;
}

bool SolutionFinger::NearestRoomForCarrier(const Vec2& near, Vec2& found)
{
    float best = 1e9f;
    for (float x = m_carrier.firstX; x < 3.05f; x += 0.05f)
        for (float y = 0.15f; y < 1.9f; y += 0.05f)
        {
            const float d = std::hypot(x - near.x, y - near.y);
            if (d < best && RoomForCarrier(Vec2{x, y}))
                best = d, found = Vec2{x, y};
        }
    return best < 1e8f;
}

/** Carries the partner the last drop made (an object of its kind not in `before`) to solution item i's place. */
void SolutionFinger::PlacePartner(const LevelLayout& solution, int i, const std::vector<int>& before)
{
    const LevelLayout::ItemInfo& piece = solution.itemInfos[i];
    gw::Handle made;
    for (const int o : ObjectsOf(piece.type))
        if (std::find(before.begin(), before.end(), o) == before.end())
            made = Objects().objects[o].itemHandle;
    if (made.value == 0)
    {
        log += " the drop made no partner;";
        return;
    }
    placed.emplace_back(i, made);
    // Held by its far end: the piece just dropped is selected, and its
    // turning ring reaches close to the partner's centre.
    const gw::PhysicsObject& o = Objects().objects[ByHandle(made)];
    const Vec2 grip{o.pos.x < PartPos(placed[placed.size() - 2].second, 0).x ? -0.08f : 0.08f, 0.0f};
    const Vec2 at = piece.center + Miss();
    DragPart(made, 0, at + (PartPos(made, 0) - o.pos), grip);
    TurnTo(made, piece.angle);
    MoveTo(made, at);
}

void SolutionFinger::PlaceRope(const LevelLayout::ItemInfo& piece)
{
    // The tray hands the rope over by its middle, hanging straight down: it
    // is laid where it hangs free near its place, then each end is carried
    // to where it ties, the one first whose move leaves the rope clear of
    // other items meanwhile. An end reaches at most about a metre from the
    // other.
    const Vec2 at = piece.center;
    const Vec2 end = at + piece.ropeEndPos;
    const Vec2 hang{0.0f, -0.6f};
    const Vec2 middle = (at + end) * 0.5f;
    Vec2 first = at;
    bool firstEndFirst = true;
    float best = 1e9f;
    for (float x = 0.1f; x < 3.35f; x += 0.05f)
        for (float y = 0.65f; y < 2.05f; y += 0.05f)
        {
            const Vec2 p{x, y};
            const float d = std::hypot(x - middle.x, y + hang.y * 0.5f - middle.y);
            if (d >= best || !Reachable(p) || !Reachable(p + hang) || !BandClear(p, p + hang, 0.06f))
                continue;
            // The ends tie where they meet other items: the band stops short of them.
            const Vec2 low = p + hang;
            const bool a = std::hypot(low.x - at.x, low.y - at.y) < 0.9f && BandClear(ShortOf(at, low), low, 0.04f);
            const bool b = std::hypot(p.x - end.x, p.y - end.y) < 0.9f && BandClear(p, ShortOf(end, p), 0.04f);
            if (a || b)
                best = d, first = p, firstEndFirst = a;
        }
    const gw::Handle rope = TakeFromTray(piece.type, first);
    if (rope.value == 0)
        return;
    const Vec2 missA = Miss(), missB = Miss();
    if (firstEndFirst)
    {
        DragPart(rope, 1, at + missA);
        DragPart(rope, 2, end + missB);
    }
    else
    {
        DragPart(rope, 2, end + missB);
        DragPart(rope, 1, at + missA);
    }
}

void SolutionFinger::PlaceZipLine(const LevelLayout::ItemInfo& piece)
{
    // As a player lays it: dropped with its start where the line starts,
    // then its end dragged to where the line ends. Where the game pushed the
    // start aside to make room (the fresh line's shape collided there), the
    // line is carried by its start to its place and its end laid once more.
    const Vec2 at = piece.center + Miss();
    const Vec2 end = piece.center + piece.ropeEndPos + Miss();
    const gw::Handle zip = TakeFromTray(piece.type, at);
    if (zip.value == 0 || !DragPart(zip, 1, end))
        return;
    const Vec2 off = Objects().objects[ByHandle(zip)].pos - at;
    if (std::hypot(off.x, off.y) < 0.003f)
        return;
    if (m_detailedNotes)
    {
        std::ostringstream m;
        m << " the zip line's start was pushed by " << off.x << "," << off.y << ";";
        log += m.str();
    }
    MoveTo(zip, at);
    DragPart(zip, 1, end);
}

void SolutionFinger::PlaceSlingshot(const LevelLayout::ItemInfo& piece)
{
    const Vec2 at = piece.center + Miss();
    const gw::Handle sling = TakeFromTray(piece.type, at);
    if (sling.value == 0)
        return;
    TurnTo(sling, piece.angle);
    MoveTo(sling, at);
    if (ByHandle(sling) < 0)
        return;
    const gw::PhysicsObject& o = Objects().objects[ByHandle(sling)];
    const float c = std::cos(o.angle), s = std::sin(o.angle);
    const Vec2 pouch{piece.ropeEndPos.x * o.scale.x, piece.ropeEndPos.y};
    DragPart(sling, 1, o.pos + Vec2{c * pouch.x - s * pouch.y, s * pouch.x + c * pouch.y} + Miss());
}

void SolutionFinger::PlacePiece(const LevelLayout& solution, int i)
{
    m_placing = i;
    const LevelLayout::ItemInfo& piece = solution.itemInfos[i];
    switch (piece.type)
    {
    case ItemType::Rope:
        PlaceRope(piece);
        return;
    case ItemType::ZipLine:
        PlaceZipLine(piece);
        return;
    case ItemType::Slingshot:
        PlaceSlingshot(piece);
        return;
    default:
        break;
    }
    // A vehicle (or trapdoor) from the tray carries its partner to its left
    // until the drop, when the partner becomes an item of its own: it is
    // dropped where both fit, its partner carried to the partner's place,
    // and then it goes to its own.
    const Vec2 at = piece.center + Miss();
    const int partner = PartnerIn(solution, i);
    Vec2 drop = at;
    if (partner >= 0 && !RoomForCarrier(drop) && !NearestRoomForCarrier(at, drop))
    {
        log += " no room to drop a piece with its partner;";
        return;
    }
    const int partnerKind = partner >= 0 ? solution.itemInfos[partner].type : piece.type;
    const std::vector<int> partnersBefore = ObjectsOf(partnerKind);
    const gw::Handle object = TakeFromTray(piece.type, drop);
    if (object.value == 0)
        return;
    if (partner >= 0)
        PlacePartner(solution, partner, partnersBefore);
    if ((piece.flags & LevelLayout::ItemMirrored) != 0)
        Flip(object);
    TurnTo(object, piece.angle);
    MoveTo(object, at);
}

void SolutionFinger::TieLevelRopes(const LevelLayout& level, const LevelLayout& solution)
{
    for (int i = 0; i < solution.itemCount; ++i)
    {
        const LevelLayout::ItemInfo& item = solution.itemInfos[i];
        if (item.type != ItemType::Rope || !InLevel(level, item))
            continue;
        const int ropeIndex = NearestOfKind(Objects(), ItemType::Rope, item.center);
        if (ropeIndex < 0)
            continue;
        const gw::Handle rope = Objects().objects[ropeIndex].itemHandle;
        for (int k = 0; k < item.attachmentCount && k < 2; ++k)
        {
            if (item.attachments[k].state != gw::AttachmentState::Attached)
                continue;
            if (Objects().objects[ByHandle(rope)].attachments[k].state == gw::AttachmentState::Attached)
                continue;
            if ((Objects().objects[ByHandle(rope)].flags & gw::PhysicsObjectFlags::Fixed) != 0)
            {
                log += " a level's fixed rope is not tied to its piece;";
                continue;
            }
            const Vec2 end = k == 0 ? item.center : item.center + item.ropeEndPos;
            DragPart(rope, k + 1, end + Miss());
        }
    }
}

} // namespace leveldesign
