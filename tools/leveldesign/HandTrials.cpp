#include "HandTrials.h"
#include "SeededRandom.h"
#include "SolutionPieces.h"

#include <App/GameApp.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/GameTouchHandler.h>
#include <GameScreen/GhostAnimation.h>
#include <GameScreen/Toolbox.h>
#include <GameScreen/Touches.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameItem.h>
#include <Simulation/GameMode.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Physics/PhysicsObject.h>
#include <Simulation/WorldState.h>
#include <UI/WDEvent.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace leveldesign
{

namespace
{

using gw::ItemType;
using gw::LevelLayout;
using gw::Vec2;

constexpr double FrameTime = 1.0 / 60.0;
constexpr int MaxRunFrames = 60 * 60;
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr float FloorPixels = 130.0f;
// The lost trials whose notes are kept.
constexpr int MaxLostNotes = 3;

// The touch table's clock: the frames stepped, in game time, so that the
// touch handler's pauses count game time, not the machine's speed.
double gHandClock = 0.0;
double HandClock()
{
    return gHandClock;
}

/** A window pixel (origin top left). */
struct Px
{
    int x = 0;
    int y = 0;
};

class NoDelegate : public GameControllerDelegate
{
public:
    void GameStateChanged(gw::GameScreenState::Enum) override {}
    void LevelCompletionStarted() override {}
    void ShowOverlay(GameOverlayType) override {}
    void DisableGameUI() override {}
    void EnableGameUI() override {}
};

} // namespace

struct Hand::Impl
{
    GameApp app;
    gw::AudioSystem audio;
    gw::GraphicsDevice device;
    gw::GameResources resources;
    NoDelegate delegate;
    GameScreenController* controller = nullptr;
    SeededRandom random{0};
    HandError error;
    std::string log;
    /** The placed pieces' item handles, by solution item. */
    std::vector<std::pair<int, gw::Handle>> placed;
    int placing = -1;

    explicit Impl(framework::OSInterface& os) : app(nullptr, &os)
    {
        app.createGameState();
        app.setGameParts(&audio, &device, &resources);
        controller = app.createGameScreenController();
        controller->m_renderingEnabled = false;
        controller->SetDelegate(&delegate);
    }

    gw::GameState& State() { return *app.getGameState(); }
    gw::TouchState& Touch() { return State().touchState; }
    gw::PhysicsObjectCollection& Objects() { return State().world.objects; }

    // ---- the hand's errors ----

    Vec2 Miss()
    {
        const float d = error.distance;
        return Vec2{static_cast<float>(random.uniform(-d, d)), static_cast<float>(random.uniform(-d, d))};
    }
    float MissTurn() { return static_cast<float>(random.uniform(-error.angle, error.angle)); }

    // ---- frames and touches ----

    void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            gHandClock += FrameTime;
            controller->doFrame(static_cast<float>(FrameTime));
        }
    }

    UI::Event Event(const Px& p) const
    {
        UI::Event e;
        e.identifier = 1;
        e.kind = UI::Event::KIND_TOUCH;
        e.time = gHandClock;
        e.x = static_cast<float>(p.x);
        e.y = static_cast<float>(p.y);
        e.taps = 1;
        return e;
    }
    void Press(const Px& p) { gw::TouchUtils::QueueTouchesBegan(Event(p), controller->touches()); }
    void Move(const Px& p) { gw::TouchUtils::QueueTouchesMoved(Event(p), controller->touches()); }
    void Release(const Px& p) { gw::TouchUtils::QueueTouchesEnded(Event(p), controller->touches()); }

    /** The window pixel where a world point (metres) is drawn. */
    Px Window(const Vec2& metres)
    {
        const gw::Camera& camera = State().world.camera;
        const float f = gw::WorldStateUtils::GetPixelToMetersFactor(State().world);
        const Vec2 native = ((metres * (1.0f / f) - camera.center) * camera.zoom + Vec2{512.0f, 319.0f} +
                             Vec2{gw::GameParams::LetterBoxFrameWidth, gw::GameParams::FloorHeightInPixels}) *
                            (1.0f / gw::GameParams::WorldScaleWithFloor);
        return Px{static_cast<int>(std::lround(native.x)), ScreenHeight - static_cast<int>(std::lround(native.y))};
    }

    /** The world point (metres) the touch handler makes of a window pixel. */
    Vec2 World(const Px& p)
    {
        return gw::GameTouchHandler::ScreenToWorld(
            Vec2{static_cast<float>(p.x), static_cast<float>(ScreenHeight - p.y)}, State());
    }

    Px Shifted(const Px& start, const Vec2& from, const Vec2& to)
    {
        const Px a = Window(from), b = Window(to);
        return Px{start.x + b.x - a.x, start.y + b.y - a.y};
    }

    bool Busy()
    {
        return Touch().mode != gw::TouchMode::Idle || controller->isAddingOrRemovingItems() ||
               controller->ghostAnimation().state != gw::GhostAnimationState::Idle;
    }

    /** Frames until the gesture is over, what flies back has landed and the pieces are still. */
    void Settle()
    {
        for (int i = 0; i < 180 && Busy(); ++i)
            Frames();
        Frames(6);
    }

    void Glide(const Px& from, const Px& to, int steps)
    {
        for (int i = 1; i <= steps; ++i)
        {
            Move(Px{from.x + static_cast<int>(std::lround((to.x - from.x) * double(i) / steps)),
                    from.y + static_cast<int>(std::lround((to.y - from.y) * double(i) / steps))});
            Frames();
        }
    }

    /** A glide close to `to`, the last pixels slowly (so that ends snap to what they meet), a still moment. */
    void Approach(const Px& now, const Px& to)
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

    // ---- what lies where ----

    std::vector<int> ObjectsOf(int kind) { return ObjectsOfKind(Objects(), kind); }
    int ByHandle(gw::Handle handle) { return ObjectByHandle(Objects(), handle); }
    int Nearest(int kind, const Vec2& at) { return NearestOfKind(Objects(), kind, at); }

    Vec2 PartPos(gw::Handle piece, int body)
    {
        const b2Vec2 p = Objects().objects[ByHandle(piece)].bodies[body]->GetPosition();
        return Vec2{p.x, p.y};
    }

    /** Whether a window pixel lies on the stage, above the floor's tray strip and inside the screen. */
    bool OnStage(const Px& p)
    {
        const Vec2 w = World(p);
        return p.x > 4 && p.x < ScreenWidth - 4 && p.y > 4 && p.y < ScreenHeight - static_cast<int>(FloorPixels) &&
               w.y > 0.01f && w.x > 0.01f && w.x < 3.40f;
    }

    bool Reachable(const Vec2& at)
    {
        return at.x > 0.03f && at.x < 3.38f && at.y > 0.03f && at.y < 2.05f && OnStage(Window(at));
    }

    bool BandClear(const Vec2& a, const Vec2& b, float halfWidth, gw::Handle ignore = gw::Handle())
    {
        return leveldesign::BandClear(State().world, a, b, halfWidth, ignore);
    }

    /** The start nearest to `near` from which a line to either end offset lies with both ends reachable. */
    bool FitsBoth(const Vec2& a, const Vec2& b, const Vec2& near, Vec2& start, gw::Handle ignore = gw::Handle())
    {
        float best = 1e9f;
        for (float x = 0.05f; x < 3.38f; x += 0.05f)
            for (float y = 0.05f; y < 2.05f; y += 0.05f)
            {
                const Vec2 s{x, y};
                const float d = std::hypot(x - near.x, y - near.y);
                if (d < best && Reachable(s) && Reachable(s + a) && Reachable(s + b) &&
                    BandClear(s, s + a, 0.1f, ignore) && BandClear(s, s + b, 0.1f, ignore))
                    best = d, start = s;
            }
        return best < 1e8f;
    }

    // ---- gestures ----

    int SlotOf(int kind)
    {
        const gw::Toolbox& tray = State().world.toolbox;
        for (int i = 0; i < tray.slotCount; ++i)
            if (tray.slots[i].type == kind && tray.slots[i].amount != 0)
                return i;
        return -1;
    }

    Px SlotPixel(int slot)
    {
        const gw::Toolbox& tray = State().world.toolbox;
        const Vec2 c = gw::ToolboxUtils::GetCenterForSlot(tray, slot);
        return Px{static_cast<int>(std::lround(tray.buttonX + (c.x < 0.0f ? c.x : 0.0f))),
                  ScreenHeight - static_cast<int>(std::lround(tray.buttonY + c.y))};
    }

    /** Takes a piece of the kind out of the tray and drops it so that the part the tray hands over lies at `at`. */
    gw::Handle TakeFromTray(int kind, const Vec2& at)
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
        for (int i = 1; i <= 4; ++i)
        {
            Move(Px{start.x, start.y - 4 * i});
            Frames();
        }
        if (Touch().mode != gw::TouchMode::MoveWaitingForSecondTouch || Touch().objectIndex < 0)
        {
            log += " the tray gave no piece;";
            Release(Px{start.x, start.y - 16});
            Settle();
            return gw::Handle();
        }
        const int index = Touch().objectIndex;
        const gw::Handle handle = Objects().objects[index].itemHandle;
        const gw::PhysicsObject& held = Objects().objects[index];
        const b2Vec2 part = held.bodies[Touch().bodyIndex]->GetPosition();
        const Vec2 grab = Touch().grabPosition;
        const Vec2 offset = at + (Vec2{part.x, part.y} - held.pos) - grab;
        const Px now{start.x, start.y - 16};
        const Px to = Shifted(start, grab, grab + offset);
        Glide(now, to, std::max(6, static_cast<int>(std::hypot(to.x - now.x, to.y - now.y) / 12.0)));
        Frames(10);
        Release(to);
        Settle();
        if (ObjectsOf(kind).size() != before.size() + 1 || ByHandle(handle) < 0)
        {
            log += std::string(" the ") + KindName(kind) + " went back to the tray;";
            return gw::Handle();
        }
        placed.emplace_back(placing, handle);
        return handle;
    }

    /** Drags a body of an object (a rope end, a pouch) to `to`, held at `grip` off the body's centre. */
    bool DragPart(gw::Handle piece, int body, const Vec2& to, const Vec2& grip = Vec2{0.0f, 0.0f})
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
            log += " a drag took the wrong part;";
            Release(Px{start.x, start.y - 6});
            Settle();
            return false;
        }
        const Px end = Shifted(start, Touch().grabPosition, to + grip);
        Approach(Px{start.x, start.y - 6}, end);
        Release(end);
        Settle();
        if (ByHandle(piece) < 0)
        {
            log += " a dragged piece went back to the tray;";
            return false;
        }
        return true;
    }

    /** Carries a placed piece whose drop or turn left it away from `at` to its place, held where it is drawn. */
    void MoveTo(gw::Handle piece, const Vec2& at)
    {
        const int object = ByHandle(piece);
        if (object < 0)
            return;
        const Vec2 off = Objects().objects[object].pos - at;
        if (std::hypot(off.x, off.y) < 0.003f)
            return;
        DragPart(piece, 0, at + (PartPos(piece, 0) - Objects().objects[object].pos));
    }

    bool Select(gw::Handle piece)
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
     * (away from the flip handle) carried round its centre.
     */
    bool Turn(gw::Handle piece, float angle)
    {
        if (!Select(piece))
            return false;
        const int object = ByHandle(piece);
        const gw::PhysicsObject& o = Objects().objects[object];
        const Vec2 c = o.pos;
        const double turn = angle - o.angle;
        if (std::fabs(turn) < 1e-4)
            return true;
        // The flip handle lies on the ring, up and right of the centre.
        const Vec2 handle = c + Vec2{0.4f * 0.70710678f, 0.4f * 0.70710678f};
        double bestError = 1e9;
        Px bestStart, bestEnd;
        double bestA0 = 0.0, bestR = 0.0;
        for (double r = 0.28; r <= 0.48; r += 0.005)
            for (double a0 = 0.0; a0 < 6.283; a0 += 0.02)
            {
                const Px s = Window(c + Vec2{float(r * std::cos(a0)), float(r * std::sin(a0))});
                const Px e = Window(c + Vec2{float(r * std::cos(a0 + turn)), float(r * std::sin(a0 + turn))});
                if (!OnStage(s) || !OnStage(e))
                    continue;
                const Vec2 ws = World(s) - c, we = World(e) - c;
                const Vec2 toHandle = World(s) - handle;
                if (std::hypot(toHandle.x, toHandle.y) < 0.16f)
                    continue;
                const double got = std::atan2(double(ws.x) * we.y - double(ws.y) * we.x,
                                              double(ws.x) * we.x + double(ws.y) * we.y);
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
            log += " the ring did not take the finger;";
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
        return ByHandle(piece) >= 0;
    }

    bool Flip(gw::Handle piece)
    {
        if (!Select(piece))
            return false;
        const int object = ByHandle(piece);
        const float before = Objects().objects[object].scale.x;
        const Px at = Window(Objects().objects[object].pos + Vec2{0.4f * 0.70710678f, 0.4f * 0.70710678f});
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
    void TurnTo(gw::Handle piece, float angle)
    {
        const int object = ByHandle(piece);
        if (object >= 0 && std::fabs(angle - Objects().objects[object].angle) > 1e-4f)
            Turn(piece, angle + MissTurn());
    }

    // ---- the solution's pieces ----

    /** Whether a piece dropped at `at` and the partner it carries (to its left) lie clear of other items. */
    bool RoomForCarrier(const Vec2& at)
    {
        if (!Reachable(at) || at.x - 0.65f < 0.03f || at.x + 0.4f > 3.38f || at.y - 0.15f < 0.0f)
            return false;
        for (float y = at.y - 0.15f; y <= at.y + 0.2f; y += 0.05f)
            if (!BandClear(Vec2{at.x - 0.65f, y}, Vec2{at.x + 0.4f, y}, 0.025f))
                return false;
        return true;
    }

    bool NearestRoomForCarrier(const Vec2& near, Vec2& found)
    {
        float best = 1e9f;
        for (float x = 0.7f; x < 3.05f; x += 0.05f)
            for (float y = 0.15f; y < 1.9f; y += 0.05f)
            {
                const float d = std::hypot(x - near.x, y - near.y);
                if (d < best && RoomForCarrier(Vec2{x, y}))
                    best = d, found = Vec2{x, y};
            }
        return best < 1e8f;
    }

    void PlacePartner(const LevelLayout& solution, int i, const std::vector<int>& before)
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
        const gw::PhysicsObject& o = Objects().objects[ByHandle(made)];
        const Vec2 grip{o.pos.x < PartPos(placed[placed.size() - 2].second, 0).x ? -0.08f : 0.08f, 0.0f};
        const Vec2 at = piece.center + Miss();
        DragPart(made, 0, at + (PartPos(made, 0) - o.pos), grip);
        TurnTo(made, piece.angle);
        MoveTo(made, at);
    }

    void PlaceRope(const LevelLayout::ItemInfo& piece)
    {
        // The tray hands the rope over by its middle, hanging straight down:
        // it is laid where it hangs free near its place, then each end is
        // carried to where it ties, the one first whose move leaves the
        // rope clear of other items meanwhile.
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
                const Vec2 low = p + hang;
                const bool a =
                    std::hypot(low.x - at.x, low.y - at.y) < 0.9f && BandClear(ShortOf(at, low), low, 0.04f);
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

    void PlaceZipLine(const LevelLayout::ItemInfo& piece)
    {
        // Dragging the start carries the whole line, dragging the end turns
        // and stretches it about the start: the line is laid down where it
        // fits whole, its end drawn out to the wanted shape, then carried by
        // its start to its place.
        const Vec2 at = piece.center;
        const Vec2 end = piece.ropeEndPos + Miss();
        const Vec2 fresh{1.0f, -0.2f};
        const Vec2 drop{0.0f, -0.3f};
        Vec2 first;
        if (!FitsBoth(fresh, end, at, first) && !FitsBoth(fresh, drop, at, first))
        {
            log += " no room to lay the zip line out;";
            return;
        }
        const gw::Handle zip = TakeFromTray(piece.type, first);
        if (zip.value == 0)
            return;
        Vec2 start = Objects().objects[ByHandle(zip)].pos;
        if (!Reachable(start + end))
        {
            Vec2 between;
            Vec2 shape = PartPos(zip, 1) - start;
            if (!FitsBoth(shape, end, at, between, zip))
            {
                if (!Reachable(start + drop) || !DragPart(zip, 1, start + drop))
                    return;
                shape = drop;
                if (!FitsBoth(shape, end, at, between, zip))
                {
                    log += " no room to turn the zip line;";
                    return;
                }
            }
            if (!DragPart(zip, 0, between))
                return;
            start = Objects().objects[ByHandle(zip)].pos;
        }
        if (!DragPart(zip, 1, start + end))
            return;
        DragPart(zip, 0, at + Miss());
    }

    void PlaceSlingshot(const LevelLayout::ItemInfo& piece)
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

    void PlacePiece(const LevelLayout& solution, int i)
    {
        placing = i;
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
        // A vehicle (or trapdoor) from the tray carries its partner to its
        // left until the drop: it is dropped where both fit, its partner
        // carried to the partner's place, and then it goes to its own.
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

    /** Ties a level's own rope ends that the solution ties to a placed piece and that are not tied yet. */
    void TieLevelRopes(const LevelLayout& level, const LevelLayout& solution)
    {
        for (int i = 0; i < solution.itemCount; ++i)
        {
            const LevelLayout::ItemInfo& item = solution.itemInfos[i];
            if (item.type != ItemType::Rope || !InLevel(level, item))
                continue;
            const int ropeIndex = Nearest(ItemType::Rope, item.center);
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
                    continue;
                const Vec2 end = k == 0 ? item.center : item.center + item.ropeEndPos;
                DragPart(rope, k + 1, end + Miss());
            }
        }
    }

    // ---- a trial ----

    bool StartLevel(const Level& level)
    {
        gw::GameState& state = State();
        gw::LevelLayoutUtils::Reason reason;
        if (!gw::GameStateUtils::CreateNew(state, app.getActionQueue(), *level.plain, &reason))
        {
            log += " the level cannot be built;";
            return false;
        }
        // The chapter and the place give the tutorial and the overlays. The
        // chapter's list names no level file of the bundle, whose copy of
        // this level may be older than its source: the level is the one
        // built above.
        gw::LocationInfo& info = state.locationInfo;
        info.Reset();
        info.index = level.chapter;
        std::strcpy(info.folder, gw::LocationFolders[level.chapter]);
        const int place = std::max(0, std::min(level.index, static_cast<int>(gw::LocationInfo::MaxLevels) - 1));
        info.count = place + 1;
        for (int i = 0; i < info.count; ++i)
            std::strcpy(info.levels[i], "leveldesign-none");
        state.levelInfo.index = place;
        state.locationState.currentLevel = -1;
        controller->setMode(GameMode::Chapter);
        controller->playNewLevel();
        for (int i = 0; i < 2000 && controller->getScreenState() != gw::GameScreenState::SetUp; ++i)
            Frames();
        if (controller->getScreenState() != gw::GameScreenState::SetUp || !controller->activeToolbox())
        {
            log += " the set-up did not show;";
            return false;
        }
        // The tray slides out.
        float last = -1.0f;
        for (int i = 0; i < 180; ++i)
        {
            Frames();
            const float eject = controller->activeToolbox()->ejectLength;
            if (eject > 0.0f && eject == last)
                break;
            last = eject;
        }
        Frames(10);
        return true;
    }

    bool Trial(const Level& level)
    {
        placed.clear();
        if (!StartLevel(level))
            return false;
        const LevelLayout& plain = *level.plain;
        const LevelLayout& solution = *level.solved;
        for (int i = 0; i < solution.itemCount; ++i)
            if (!InLevel(plain, solution.itemInfos[i]) && !BroughtAlong(plain, solution, i))
                PlacePiece(solution, i);
        TieLevelRopes(plain, solution);
        Settle();
        controller->toggleSimulation();
        for (int i = 0; i < 64 && controller->getScreenState() != gw::GameScreenState::Simulation; ++i)
            Frames();
        if (controller->getScreenState() != gw::GameScreenState::Simulation)
        {
            log += " play did not start;";
            return false;
        }
        for (int i = 0; i < MaxRunFrames; ++i)
        {
            if (State().goalState.reached || controller->getScreenState() == gw::GameScreenState::Completed)
                return true;
            Frames();
        }
        log += " no goal in 60 s;";
        return false;
    }
};

Hand::Hand(framework::OSInterface& os)
{
    // The 1024 x 768 landscape screen, one to one: the level's 638 rows
    // above a floor strip of 130. The tray's icons have sizes of their own
    // (no sprite pages are loaded).
    gw::GameParams::NativeScreenWidth = ScreenWidth;
    gw::GameParams::NativeScreenHeight = ScreenHeight;
    gw::GameParams::WorldScaleWithFloor = 1.0f;
    gw::GameParams::FloorHeightInPixels = FloorPixels;
    gw::GameParams::LetterBoxFrameWidth = 0.0f;
    gw::DeviceParams::IsTablet = false;
    gw::ToolboxUtils::ToolboxButtonSize = Vec2{64.0f, 64.0f};
    gw::ToolboxUtils::ToolboxSlideEndSize = 10.0f;
    std::fill(gw::ToolboxUtils::ButtonWidths, gw::ToolboxUtils::ButtonWidths + ItemType::Count, 60);
    std::fill(gw::ToolboxUtils::ButtonHeights, gw::ToolboxUtils::ButtonHeights + ItemType::Count, 60);
    gHandClock = 1000.0;
    gw::TouchUtils::SetClock(&HandClock);
    m_impl.reset(new Impl(os));
}

Hand::~Hand()
{
    m_impl.reset();
    gw::TouchUtils::SetClock(nullptr);
}

bool Hand::playOnce(const Level& level, HandError error, uint64_t seed, std::string& notes)
{
    Impl& impl = *m_impl;
    impl.random = SeededRandom(seed);
    impl.error = error;
    impl.log.clear();
    const bool goal = impl.Trial(level);
    notes = impl.log;
    return goal;
}

HandOutcomes Hand::play(const Level& level, HandError error, int trials, uint64_t seed)
{
    HandOutcomes outcomes;
    outcomes.trials = trials;
    int lost = 0;
    for (int t = 0; t < trials; ++t)
    {
        std::string notes;
        const uint64_t trialSeed = seed ^ (0x9E3779B97F4A7C15ull * static_cast<uint64_t>(t + 1));
        if (playOnce(level, error, trialSeed, notes))
            ++outcomes.goals;
        else if (++lost <= MaxLostNotes)
            outcomes.lost += "\n      trial " + std::to_string(t + 1) + ":" + notes;
    }
    return outcomes;
}

} // namespace leveldesign
