// Every built-in level played by a player's hands: each level started as
// the level selection starts it, on a fresh profile, its solution (read from
// the content tool's solution files, only to know where to aim) performed
// with mouse events through the shell's input path (pieces dragged out of
// the tray and dropped, turned by their ring, flipped by their handle, rope
// and zip-line ends and slingshot pouches dragged one by one, the controller
// a helicopter or truck brings from the tray carried from where its drop
// leaves it), then play pressed: the level must end with all three stars.
// The same set-up rebuilt from the layout kept before the run (as Stop and
// the results' retry rebuild it), and the set-up saved as a solution file and
// read back, must each run to the same stars.
// One suite per chapter, one case per level. The touch table's clock follows
// the frames, so that the touch handler's pauses count game time, not the
// machine's speed; the world is not drawn while the level runs.

#include "GameScreenShell.h"

#include <leveldesign/SolutionPieces.h>

#include <GameScreen/Toolbox.h>
#include <GameScreen/Touches.h>
#include <GameScreen/Tutorial.h>
#include <Simulation/GameParams.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Physics/PhysicsObject.h>
#include <UI/Scenes/GameScene.h>
#include <UI/Views/LevelCompletedView.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Views/ScreenSupport.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using leveldesign::BroughtAlong;
using leveldesign::InLevel;
using leveldesign::PartnerIn;
using leveldesign::ShortOf;

const char* const kReplayChapters[] = {"00_Classroom", "01_Backyard", "02_Room", "03_Treehouse"};

/** The touch table's clock: the frames the replay has stepped, in game time. */
double gReplayClock = 0.0;
double ReplayClock()
{
    return gReplayClock;
}

/** A window pixel (origin top left). */
struct Px
{
    int x = 0;
    int y = 0;
};

class LevelsPlayedByTouch : public test::GameScreenShell, public ::testing::WithParamInterface<int>
{
protected:
    std::string log;
    /** The placed pieces' item handles, by solution item. */
    std::vector<std::pair<int, gw::Handle>> placed;
    int placing = -1;

    void SetUp() override
    {
        GameScreenShell::SetUp();
        gReplayClock = 1000.0;
        gw::TouchUtils::SetClock(&ReplayClock);
    }

    void TearDown() override
    {
        gw::TouchUtils::SetClock(nullptr);
        GameScreenShell::TearDown();
    }

    void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            gReplayClock += dt;
            ASSERT_TRUE(shell->step());
        }
    }

    void Send(Uint32 type, const Px& p)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.x = p.x;
            e.motion.y = p.y;
            e.motion.state = SDL_BUTTON_LMASK;
        }
        else
        {
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = p.x;
            e.button.y = p.y;
        }
        shell->handleEvent(e);
    }

    gw::TouchState& Touch() { return State().touchState; }
    gw::PhysicsObjectCollection& Objects() { return State().world.objects; }

    Px Window(const gw::Vec2& metres)
    {
        const UIPoint w = WorldToWindow(metres);
        return Px{static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(w.y))};
    }

    /** The world point (metres) the touch handler makes of a window pixel. */
    gw::Vec2 World(const Px& p)
    {
        return gw::GameTouchHandler::ScreenToWorld(
            gw::Vec2{static_cast<float>(p.x), static_cast<float>(gw::GameParams::NativeScreenHeight - p.y)},
            State());
    }

    /** The window pixel that moves a finger at `start` by the world offset from `from` to `to`. */
    Px Shifted(const Px& start, const gw::Vec2& from, const gw::Vec2& to)
    {
        const UIPoint a = WorldToWindow(from), b = WorldToWindow(to);
        return Px{start.x + static_cast<int>(std::lround(b.x - a.x)), start.y + static_cast<int>(std::lround(b.y - a.y))};
    }

    /** Frames until the finger's gesture is over and the pieces are at rest in set-up. */
    void Settle()
    {
        for (int i = 0; i < 120 && Touch().mode != gw::TouchMode::Idle; ++i)
            Frames();
        Frames(30);
    }

    /** Moves a held finger along a straight line, a frame per step, ending with a still moment. */
    void Glide(const Px& from, const Px& to, int steps)
    {
        for (int i = 1; i <= steps; ++i)
        {
            Send(SDL_MOUSEMOTION, Px{from.x + static_cast<int>(std::lround((to.x - from.x) * double(i) / steps)),
                                     from.y + static_cast<int>(std::lround((to.y - from.y) * double(i) / steps))});
            Frames();
        }
    }

    /**
     * A drag: down at `from`, a short hold, a glide close to `to`, the last
     * pixels slowly (so that ends snap to what they meet), a still moment,
     * up at `to`.
     */
    void Drag(const Px& from, const Px& to)
    {
        Send(SDL_MOUSEBUTTONDOWN, from);
        Frames(2);
        const int dx = to.x - from.x, dy = to.y - from.y;
        const double length = std::hypot(dx, dy);
        if (length > 8.0)
        {
            const Px near{to.x - static_cast<int>(std::lround(dx * 4.0 / length)),
                          to.y - static_cast<int>(std::lround(dy * 4.0 / length))};
            Glide(from, near, std::max(4, static_cast<int>(length / 12.0)));
            Glide(near, to, 4);
        }
        else
            Glide(from, to, 4);
        Frames(10);
        Send(SDL_MOUSEBUTTONUP, to);
        Settle();
    }

    int SlotOf(gw::ItemType::Enum kind)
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
        const gw::Vec2 c = gw::ToolboxUtils::GetCenterForSlot(tray, slot);
        return Px{static_cast<int>(std::lround(tray.buttonX + (c.x < 0.0f ? c.x : 0.0f))),
                  gw::GameParams::NativeScreenHeight - static_cast<int>(std::lround(tray.buttonY + c.y))};
    }

    /** Objects of a kind, by index. */
    std::vector<int> ObjectsOf(gw::ItemType::Enum kind) { return leveldesign::ObjectsOfKind(Objects(), kind); }

    /**
     * Takes a piece of the kind out of the tray and drops it so that the
     * part the tray hands over (its centre, a rope's middle) lies at `at`.
     * The new piece's object index, or -1.
     */
    gw::Handle TakeFromTray(gw::ItemType::Enum kind, const gw::Vec2& at)
    {
        const int slot = SlotOf(kind);
        if (slot < 0)
        {
            log += " no tray slot of kind " + std::to_string(kind) + ";";
            return gw::Handle();
        }
        const std::vector<int> before = ObjectsOf(kind);
        const Px start = SlotPixel(slot);
        Send(SDL_MOUSEBUTTONDOWN, start);
        Frames(2);
        // Up out of the strip: the first move only marks the place, the next decides.
        for (int i = 1; i <= 4; ++i)
        {
            Send(SDL_MOUSEMOTION, Px{start.x, start.y - 4 * i});
            Frames();
        }
        if (Touch().mode != gw::TouchMode::MoveWaitingForSecondTouch || Touch().objectIndex < 0)
        {
            log += " the tray gave no piece (mode " + std::to_string(Touch().mode) + ");";
            Send(SDL_MOUSEBUTTONUP, Px{start.x, start.y - 16});
            Settle();
            return gw::Handle();
        }
        const int index = Touch().objectIndex;
        const gw::Handle handle = Objects().objects[index].itemHandle;
        // The piece follows the finger from where the tray handed it over:
        // the part held goes where it lies off the piece's centre.
        const gw::PhysicsObject& held = Objects().objects[index];
        const b2Vec2 part = held.bodies[Touch().bodyIndex]->GetPosition();
        const gw::Vec2 grab = Touch().grabPosition;
        const gw::Vec2 offset = at + (gw::Vec2{part.x, part.y} - held.pos) - grab;
        const Px now{start.x, start.y - 16};
        const Px to = Shifted(start, grab, grab + offset);
        if (!ReachesStage(to))
            log += " the drop point lies under a panel;";
        Glide(now, to, std::max(6, static_cast<int>(std::hypot(to.x - now.x, to.y - now.y) / 12.0)));
        Frames(10);
        Send(SDL_MOUSEBUTTONUP, to);
        Settle();
        const std::vector<int> after = ObjectsOf(kind);
        if (after.size() != before.size() + 1)
        {
            log += " the piece went back to the tray;";
            return gw::Handle();
        }
        placed.emplace_back(placing, handle);
        const int placedNow = ByHandle(handle);
        if (placedNow >= 0)
        {
            std::ostringstream m;
            m << " took kind " << kind << " (object " << index << "->" << placedNow << ") to " << at.x << "," << at.y
              << ", dropped at " << Objects().objects[placedNow].pos.x << "," << Objects().objects[placedNow].pos.y << " angle "
              << Objects().objects[placedNow].angle << ";";
            log += m.str();
        }
        return placedNow >= 0 ? handle : gw::Handle();
    }

    /**
     * Drags the body of an object that lies under the finger (a rope end, a
     * pouch) to `to`, held at `grip` off the body's centre.
     */
    bool DragPart(gw::Handle piece, int body, const gw::Vec2& to, const gw::Vec2& grip = gw::Vec2{0.0f, 0.0f})
    {
        const int object = ByHandle(piece);
        if (object < 0 || body >= Objects().objects[object].bodyCount)
        {
            log += " a piece to drag is gone;";
            return false;
        }
        const b2Vec2 p = Objects().objects[object].bodies[body]->GetPosition();
        const gw::Vec2 from{p.x + grip.x, p.y + grip.y};
        const Px start = Window(from);
        Send(SDL_MOUSEBUTTONDOWN, start);
        Frames(2);
        Send(SDL_MOUSEMOTION, Px{start.x, start.y - 6});
        Frames();
        if (Touch().mode != gw::TouchMode::MoveWaitingForSecondTouch || Touch().objectIndex != object ||
            Touch().bodyIndex != body)
        {
            std::ostringstream s;
            s << " the drag of part " << body << " of a " << Objects().objects[object].kind << " took object "
              << Touch().objectIndex << " part " << Touch().bodyIndex << " (mode " << Touch().mode << ");";
            log += s.str();
            Send(SDL_MOUSEBUTTONUP, Px{start.x, start.y - 6});
            Settle();
            return false;
        }
        const Px end = Shifted(start, Touch().grabPosition, to + grip);
        if (!ReachesStage(end))
            log += " the end of a part's drag lies under a panel;";
        const Px now{start.x, start.y - 6};
        const int dx = end.x - now.x, dy = end.y - now.y;
        const double length = std::hypot(dx, dy);
        if (length > 8.0)
        {
            const Px near{end.x - static_cast<int>(std::lround(dx * 4.0 / length)),
                          end.y - static_cast<int>(std::lround(dy * 4.0 / length))};
            Glide(now, near, std::max(4, static_cast<int>(length / 12.0)));
            Glide(near, end, 4);
        }
        else
            Glide(now, end, 4);
        Frames(10);
        NoteGhost(object);
        Send(SDL_MOUSEBUTTONUP, end);
        Settle();
        return true;
    }

    /**
     * Carries a placed piece whose drop or turn left it away from `at` (a
     * turned piece may not fit where the upright one was dropped) to its
     * place, held where it is drawn.
     */
    void MoveTo(gw::Handle piece, const gw::Vec2& at)
    {
        const int object = ByHandle(piece);
        if (object < 0)
            return;
        const gw::Vec2 off = Objects().objects[object].pos - at;
        if (std::hypot(off.x, off.y) < 0.003f)
            return;
        DragPart(piece, 0, at + (PartPos(piece, 0) - Objects().objects[object].pos));
    }

    /** Notes in the log what a piece about to be let go stands in, when it may not stay there. */
    void NoteGhost(int object)
    {
        const gw::PhysicsObject& o = Objects().objects[object];
        if ((o.stateFlags & gw::PhysicsObjectStateFlags::Ghost) == 0)
            return;
        std::ostringstream m;
        m << " a kind " << o.kind << " may not stay at " << o.pos.x << "," << o.pos.y << " angle " << o.angle << " (touching";
        for (int i = 0; i < o.bodyCount; ++i)
            for (const b2ContactEdge* e = o.bodies[i]->GetContactList(); e; e = e->next)
                if (e->contact->IsTouching() && e->contact->IsEnabled())
                    if (const gw::PhysicsObject* other = gw::GetPhysicsObject(e->other))
                        if (other != &o)
                            m << " kind " << other->kind << " at " << other->pos.x << "," << other->pos.y;
        m << ");";
        log += m.str();
    }

    /** Selects a placed piece by a tap on it, unless it is the selection already. */
    bool Select(gw::Handle piece)
    {
        const int object = ByHandle(piece);
        if (object < 0)
            return false;
        if (Touch().selectedObject == object)
            return true;
        const Px at = Window(Objects().objects[object].pos);
        Send(SDL_MOUSEBUTTONDOWN, at);
        Frames(2);
        Send(SDL_MOUSEBUTTONUP, at);
        Settle();
        if (Touch().selectedObject != object)
        {
            log += " a tap did not select the piece;";
            return false;
        }
        return true;
    }

    /**
     * Whether a world point lies on or near the selected piece's flip handle
     * (a square up and to the right of its centre, on the turning ring): a
     * finger put down there mirrors the piece instead of turning it.
     */
    static bool NearFlipHandle(const gw::Vec2& centre, const gw::Vec2& at)
    {
        const float diagonal = 0.4f * 0.70710678f;
        const gw::Rect& box = gw::GameParams::flippingGizmoTouchRect;
        const float margin = 0.05f;
        const gw::Vec2 d = at - (centre + gw::Vec2{diagonal, diagonal});
        return d.x > box.left - margin && d.x < box.right + margin && d.y > box.bottom - margin &&
               d.y < box.top + margin;
    }

    /**
     * Turns the selected piece by its ring to `angle`: a finger on the ring
     * carried round its centre. Of the ring's radii and starting directions
     * the pair of pixels whose turn comes closest to the one wanted is used;
     * the finger never goes down on or near the flip handle, which lies on
     * the ring.
     */
    bool Turn(gw::Handle piece, float angle)
    {
        if (!Select(piece))
            return false;
        const int object = ByHandle(piece);
        const gw::PhysicsObject& o = Objects().objects[object];
        const gw::Vec2 c = o.pos;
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
                const Px s = Window(c + gw::Vec2{float(r * std::cos(a0)), float(r * std::sin(a0))});
                const Px e = Window(c + gw::Vec2{float(r * std::cos(a0 + turn)), float(r * std::sin(a0 + turn))});
                if (!OnStage(s) || !OnStage(e) || NearFlipHandle(c, World(s)))
                    continue;
                const gw::Vec2 ws = World(s) - c, we = World(e) - c;
                const double got = std::atan2(double(ws.x) * we.y - double(ws.y) * we.x,
                                              double(ws.x) * we.x + double(ws.y) * we.y);
                const double error = std::fabs(got - turn);
                if (error < bestError)
                    bestError = error, bestStart = s, bestEnd = e, bestA0 = a0, bestR = r;
            }
        if (bestError > 0.01)
        {
            log += " no place on the stage to turn the piece;";
            return false;
        }
        Send(SDL_MOUSEBUTTONDOWN, bestStart);
        Frames(2);
        if (Touch().mode != gw::TouchMode::RotateSelected)
        {
            log += " the ring did not take the finger (mode " + std::to_string(Touch().mode) + ");";
            Send(SDL_MOUSEBUTTONUP, bestStart);
            Settle();
            return false;
        }
        const int steps = std::max(4, static_cast<int>(std::fabs(turn) / 0.1));
        for (int i = 1; i < steps; ++i)
        {
            const double a = bestA0 + turn * i / steps;
            Send(SDL_MOUSEMOTION, Window(c + gw::Vec2{float(bestR * std::cos(a)), float(bestR * std::sin(a))}));
            Frames();
        }
        Send(SDL_MOUSEMOTION, bestEnd);
        Frames(10);
        Send(SDL_MOUSEBUTTONUP, bestEnd);
        Settle();
        if (ByHandle(piece) >= 0 && Objects().objects[ByHandle(piece)].scale.x != mirror)
        {
            log += " the turn mirrored the piece;";
            return false;
        }
        return true;
    }

    /** Presses the selected piece's flip handle. */
    bool Flip(gw::Handle piece)
    {
        if (!Select(piece))
            return false;
        const int object = ByHandle(piece);
        const float before = Objects().objects[object].scale.x;
        const Px at = Window(Objects().objects[object].pos + gw::Vec2{0.4f * 0.70710678f, 0.4f * 0.70710678f});
        Send(SDL_MOUSEBUTTONDOWN, at);
        Frames(2);
        Send(SDL_MOUSEBUTTONUP, at);
        Settle();
        Frames(20);
        if (ByHandle(piece) < 0 || Objects().objects[ByHandle(piece)].scale.x == before)
        {
            log += " the flip handle did not mirror the piece;";
            return false;
        }
        return true;
    }

    /** Whether a window pixel lies on the stage, above the floor's tray strip and inside the screen. */
    bool OnStage(const Px& p)
    {
        const gw::Vec2 w = World(p);
        return p.x > 4 && p.x < gw::GameParams::NativeScreenWidth - 4 && p.y > 4 && w.y > 0.01f && w.x > 0.01f &&
               w.x < 3.40f && ReachesStage(p);
    }

    /**
     * The start nearest to `near` from which a line of either end offset
     * lies with both ends where a finger reaches them.
     */
    bool FitsBoth(const gw::Vec2& a, const gw::Vec2& b, const gw::Vec2& near, gw::Vec2& start,
                  gw::Handle ignore = gw::Handle())
    {
        float best = 1e9f;
        for (float x = 0.05f; x < 3.38f; x += 0.05f)
            for (float y = 0.05f; y < 2.05f; y += 0.05f)
            {
                const gw::Vec2 s{x, y};
                const float d = std::hypot(x - near.x, y - near.y);
                if (d < best && Reachable(s) && Reachable(s + a) && Reachable(s + b) && BandClear(s, s + a, 0.1f, ignore) &&
                    BandClear(s, s + b, 0.1f, ignore))
                    best = d, start = s;
            }
        return best < 1e8f;
    }

    /** Whether the stage is free of other items along a straight band from a to b. */
    bool BandClear(const gw::Vec2& a, const gw::Vec2& b, float halfWidth, gw::Handle ignore = gw::Handle())
    {
        return leveldesign::BandClear(State().world, a, b, halfWidth, ignore);
    }

    gw::Vec2 PartPos(gw::Handle piece, int body)
    {
        const b2Vec2 p = Objects().objects[ByHandle(piece)].bodies[body]->GetPosition();
        return gw::Vec2{p.x, p.y};
    }

    /** Whether a world point lies on the stage, inside its edges, where a finger reaches it. */
    bool Reachable(const gw::Vec2& at)
    {
        return at.x > 0.03f && at.x < 3.38f && at.y > 0.03f && at.y < 2.05f && OnStage(Window(at));
    }

    /** Whether a touch at the window pixel reaches the game view (no button or panel lies over it). */
    bool ReachesStage(const Px& p)
    {
        return UI::View::HitTest(Game()->GetView(), UIPoint(static_cast<float>(p.x), static_cast<float>(p.y))) ==
               &View();
    }

    /** The live object of an item handle, or -1. */
    int ByHandle(gw::Handle handle) { return leveldesign::ObjectByHandle(Objects(), handle); }

    /** The live object nearest to a point among those of a kind, or -1. */
    int Nearest(gw::ItemType::Enum kind, const gw::Vec2& at) { return leveldesign::NearestOfKind(Objects(), kind, at); }

    bool ReadLayout(const fs::path& file, gw::LevelLayout& layout)
    {
        const std::string name = "Sandbox/replay-read.plist";
        const fs::path copy = fs::path(appData) / name;
        fs::create_directories(copy.parent_path());
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        std::string reason;
        const bool ok = gw::LevelLayoutUtils::LoadPlist(name.c_str(), layout, 0, false, &reason);
        fs::remove(copy);
        EXPECT_TRUE(ok) << file << ": " << reason;
        return ok;
    }

    /** Starts a level of a chapter as the level selection does and waits until its set-up shows. */
    void StartChapterLevel(int chapter, int level)
    {
        gw::GameState& state = State();
        gw::LocationInfoUtils::Load(state.locationInfo, chapter);
        gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
        ASSERT_TRUE(UI::StartLevelLoading(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, level, ""));
        for (int i = 0; i < 600 && !(Game() && Stack().back() == "GameScene" &&
                                     Game()->GetState() == UI::SCENE_STATE_ACTIVE);
             ++i)
            Frames();
        ASSERT_TRUE(Game() && Stack().back() == "GameScene") << "level " << level << " did not load";
        // The tray slides out.
        Frames(120);
        ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp);
    }

    /** Places one piece of the solution (solution item i) by hand. */
    void Place(const gw::LevelLayout& solution, int i)
    {
        placing = i;
        PlacePiece(solution, i);
    }

    void PlacePiece(const gw::LevelLayout& solution, int i)
    {
        const gw::LevelLayout::ItemInfo& piece = solution.itemInfos[i];
        const gw::ItemType::Enum kind = static_cast<gw::ItemType::Enum>(piece.type);
        const gw::Vec2 at = piece.center;
        switch (kind)
        {
        case gw::ItemType::Rope:
        {
            // The tray hands the rope over by its middle, hanging straight
            // down: it is laid where it hangs free near its place, then each
            // end is carried to where it ties, the one first whose move
            // leaves the rope clear of other items meanwhile.
            // An end reaches at most about a metre from the other.
            const gw::Vec2 end = at + piece.ropeEndPos;
            const gw::Vec2 hang{0.0f, -0.6f};
            const gw::Vec2 middle = (at + end) * 0.5f;
            gw::Vec2 first = at;
            bool firstEndFirst = true;
            float best = 1e9f;
            for (float x = 0.1f; x < 3.35f; x += 0.05f)
                for (float y = 0.65f; y < 2.05f; y += 0.05f)
                {
                    const gw::Vec2 p{x, y};
                    const float d = std::hypot(x - middle.x, y + hang.y * 0.5f - middle.y);
                    if (d >= best || !Reachable(p) || !Reachable(p + hang) || !BandClear(p, p + hang, 0.06f))
                        continue;
                    // The ends tie where they meet other items: the band
                    // stops short of them.
                    const gw::Vec2 low = p + hang;
                    const bool a = std::hypot(low.x - at.x, low.y - at.y) < 0.9f && BandClear(ShortOf(at, low), low, 0.04f);
                    const bool b = std::hypot(p.x - end.x, p.y - end.y) < 0.9f && BandClear(p, ShortOf(end, p), 0.04f);
                    if (a || b)
                        best = d, first = p, firstEndFirst = a;
                }
            const gw::Handle rope = TakeFromTray(kind, first);
            if (rope.value == 0)
                return;
            if (firstEndFirst)
            {
                DragPart(rope, 1, at);
                DragPart(rope, 2, end);
            }
            else
            {
                DragPart(rope, 2, end);
                DragPart(rope, 1, at);
            }
            return;
        }
        case gw::ItemType::ZipLine:
        {
            // Dragging the start carries the whole line, dragging the end
            // turns and stretches it about the start. The line is laid down
            // where it fits whole, its end drawn out to the wanted shape
            // (first carried by its start to where both shapes fit, by way
            // of a short drop where none is), then carried by its start to
            // its place.
            const gw::Vec2 end = piece.ropeEndPos;
            const gw::Vec2 fresh{1.0f, -0.2f};
            const gw::Vec2 drop{0.0f, -0.3f};
            gw::Vec2 first;
            if (!FitsBoth(fresh, end, at, first) && !FitsBoth(fresh, drop, at, first))
            {
                log += " no room to lay the zip line out;";
                return;
            }
            const gw::Handle zip = TakeFromTray(kind, first);
            if (zip.value == 0)
                return;
            gw::Vec2 start = Objects().objects[ByHandle(zip)].pos;
            if (!Reachable(start + end))
            {
                gw::Vec2 between;
                gw::Vec2 shape = PartPos(zip, 1) - start;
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
            DragPart(zip, 0, at);
            return;
        }
        case gw::ItemType::Slingshot:
        {
            const gw::Handle sling = TakeFromTray(kind, at);
            if (sling.value == 0)
                return;
            if (std::fabs(piece.angle) > 1e-4f)
                Turn(sling, piece.angle);
            MoveTo(sling, at);
            const gw::PhysicsObject& o = Objects().objects[ByHandle(sling)];
            const float c = std::cos(o.angle), s = std::sin(o.angle);
            const gw::Vec2 pouch{piece.ropeEndPos.x * o.scale.x, piece.ropeEndPos.y};
            DragPart(sling, 1, o.pos + gw::Vec2{c * pouch.x - s * pouch.y, s * pouch.x + c * pouch.y});
            return;
        }
        default:
        {
            // A vehicle (or trapdoor) from the tray carries its partner to
            // its left until the drop, when the partner becomes an item of
            // its own: it is dropped where both fit, its partner carried to
            // the partner's place, and then it goes to its own.
            const int partner = PartnerIn(solution, i);
            gw::Vec2 drop = at;
            if (partner >= 0 && !RoomForCarrier(drop) && !NearestRoomForCarrier(at, drop))
            {
                log += " no room to drop a piece with its partner;";
                return;
            }
            const gw::ItemType::Enum partnerKind =
                partner >= 0 ? static_cast<gw::ItemType::Enum>(solution.itemInfos[partner].type) : kind;
            const std::vector<int> partnersBefore = ObjectsOf(partnerKind);
            const gw::Handle object = TakeFromTray(kind, drop);
            if (object.value == 0)
                return;
            if (partner >= 0)
                PlacePartner(solution, partner, partnersBefore);
            if ((piece.flags & gw::LevelLayout::ItemMirrored) != 0)
                Flip(object);
            if (std::fabs(piece.angle - Objects().objects[ByHandle(object)].angle) > 1e-4f)
                Turn(object, piece.angle);
            MoveTo(object, at);
            return;
        }
        }
    }

    /**
     * Whether a piece dropped at `at` and the partner it carries (0.72 m to
     * its left, a little lower) lie clear of other items: the area from
     * 0.87 m left of it to 0.4 m right, 0.15 m below to 0.2 m above.
     */
    bool RoomForCarrier(const gw::Vec2& at)
    {
        if (!Reachable(at) || at.x - 0.87f < 0.03f || at.x + 0.4f > 3.38f || at.y - 0.15f < 0.0f)
            return false;
        for (float y = at.y - 0.15f; y <= at.y + 0.2f; y += 0.05f)
            if (!BandClear(gw::Vec2{at.x - 0.87f, y}, gw::Vec2{at.x + 0.4f, y}, 0.025f))
                return false;
        return true;
    }

    bool NearestRoomForCarrier(const gw::Vec2& near, gw::Vec2& found)
    {
        float best = 1e9f;
        for (float x = 0.9f; x < 3.05f; x += 0.05f)
            for (float y = 0.15f; y < 1.9f; y += 0.05f)
            {
                const float d = std::hypot(x - near.x, y - near.y);
                if (d < best && RoomForCarrier(gw::Vec2{x, y}))
                    best = d, found = gw::Vec2{x, y};
            }
        return best < 1e8f;
    }

    /** Carries the partner the last drop made (an object of its kind not in `before`) to solution item i's place. */
    void PlacePartner(const gw::LevelLayout& solution, int i, const std::vector<int>& before)
    {
        const gw::LevelLayout::ItemInfo& piece = solution.itemInfos[i];
        gw::Handle made;
        for (const int o : ObjectsOf(static_cast<gw::ItemType::Enum>(piece.type)))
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
        const gw::Vec2 grip{o.pos.x < PartPos(placed[placed.size() - 2].second, 0).x ? -0.08f : 0.08f, 0.0f};
        DragPart(made, 0, piece.center + (PartPos(made, 0) - o.pos), grip);
        if (std::fabs(piece.angle - Objects().objects[ByHandle(made)].angle) > 1e-4f)
            Turn(made, piece.angle);
        MoveTo(made, piece.center);
    }

    /**
     * Ties a level's own rope ends that the solution ties to a placed piece
     * and that are not tied yet: the end is carried to its place.
     */
    void TieLevelRopes(const gw::LevelLayout& level, const gw::LevelLayout& solution)
    {
        for (int i = 0; i < solution.itemCount; ++i)
        {
            const gw::LevelLayout::ItemInfo& item = solution.itemInfos[i];
            if (item.type != gw::ItemType::Rope || !InLevel(level, item))
                continue;
            const int ropeIndex = Nearest(gw::ItemType::Rope, item.center);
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
                const gw::Vec2 end = k == 0 ? item.center : item.center + item.ropeEndPos;
                DragPart(rope, k + 1, end);
            }
        }
    }

    void PlayLevel(int chapter, int index)
    {
        Launch(1.f / 60.f, "locale=en_EN\n");
        BootToMenu();
        gw::LocationInfoUtils::Load(State().locationInfo, chapter);
        ASSERT_LT(index, State().locationInfo.count);
        const std::string name = State().locationInfo.levels[index];
        SCOPED_TRACE(std::string(kReplayChapters[chapter]) + "/" + name);
        const fs::path levelFile = fs::path(bundleDir) / "Levels" / kReplayChapters[chapter] / (name + ".plist");
        const fs::path solutionFile =
            fs::path(ZO_SOLUTION_DIR) / kReplayChapters[chapter] / (name + "_solution.plist");
        std::unique_ptr<gw::LevelLayout> level(new gw::LevelLayout());
        std::unique_ptr<gw::LevelLayout> solution(new gw::LevelLayout());
        ASSERT_TRUE(ReadLayout(levelFile, *level));
        ASSERT_TRUE(ReadLayout(solutionFile, *solution));

        StartChapterLevel(chapter, index);
        for (int i = 0; i < solution->itemCount; ++i)
            if (!InLevel(*level, solution->itemInfos[i]) && !BroughtAlong(*level, *solution, i))
                Place(*solution, i);
        TieLevelRopes(*level, *solution);
        ExpectPlaced(*level, *solution);

        const int stars = Run();
        EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::Completed) << "not completed;" << log;
        EXPECT_EQ(stars, 3) << log;
        if (Controller().getScreenState() != gw::GameScreenState::Completed)
            return;

        // The set-up the run started from, as it was kept before the run and
        // as a saved solution holds it (written by the game's writer and
        // read back).
        std::unique_ptr<gw::LevelLayout> kept(new gw::LevelLayout(Controller().layoutBeforeSimulation()));
        const std::string saved = "Sandbox/replay_solution.plist";
        gw::LevelLayoutUtils::SavePlist(saved.c_str(), *kept);
        std::unique_ptr<gw::LevelLayout> read(new gw::LevelLayout());
        ASSERT_TRUE(gw::LevelLayoutUtils::LoadPlist(saved.c_str(), *read, 0, false));
        fs::remove(fs::path(appData) / saved);

        // The results' retry rebuilds the set-up from the layout kept before
        // the run, as Stop does; played again, it runs to the same stars.
        Retry();
        ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp) << log;
        EXPECT_EQ(Run(), stars) << "the set-up rebuilt after the run;" << log;

        // The saved solution set up again (as undo and Stop restore a
        // layout) and played runs to them too.
        Retry();
        ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp) << log;
        Controller().restoreGameState(*read, gw::PhysicsMode::Setup);
        Frames(10);
        EXPECT_EQ(Run(), stars) << "the saved solution;" << log;
    }

    /** The results' retry pressed: back to the set-up rebuilt from the layout kept before the run. */
    void Retry()
    {
        UI::Button& retry = Game()->GetResultsView().GetRetryButton();
        for (int i = 0; i < 900 && !retry.IsVisible(); ++i)
            Frames();
        Frames(60);
        Click(retry);
        for (int i = 0; i < 600 && Controller().getScreenState() != gw::GameScreenState::SetUp; ++i)
            Frames();
        Frames(30);
    }

    /** Presses play and runs the level, without drawing the world, until it ends; its stars. */
    int Run()
    {
        Click(View().GetPlayButton());
        for (int i = 0; i < 64 && Controller().getScreenState() != gw::GameScreenState::Simulation; ++i)
            Frames();
        EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::Simulation) << log;
        if (Controller().getScreenState() != gw::GameScreenState::Simulation)
            return -1;
        Controller().m_renderingEnabled = false;
        for (int i = 0; i < 60 * 60 && Controller().getScreenState() != gw::GameScreenState::Completed; ++i)
            Frames();
        Controller().m_renderingEnabled = true;
        return State().goalState.stars;
    }

    /** Every placed piece lies where the solution has it (a few millimetres, a few hundredths of a radian). */
    void ExpectPlaced(const gw::LevelLayout& level, const gw::LevelLayout& solution)
    {
        for (int i = 0; i < solution.itemCount; ++i)
        {
            const gw::LevelLayout::ItemInfo& piece = solution.itemInfos[i];
            if (InLevel(level, piece))
                continue;
            int o = -1;
            for (const auto& p : placed)
                if (p.first == i)
                    o = ByHandle(p.second);
            if (o < 0)
            {
                ADD_FAILURE() << "piece " << i << " (kind " << piece.type << ") not on the stage;";
                continue;
            }
            const gw::PhysicsObject& object = Objects().objects[o];
            const gw::Vec2 d = object.pos - piece.center;
            // A rope's ends go to the points they tie to.
            EXPECT_LT(std::hypot(d.x, d.y), piece.type == gw::ItemType::Rope ? 0.03f : 0.01f)
                << "piece " << i << " (kind " << piece.type << ") at " << object.pos.x << ", " << object.pos.y
                << " for " << piece.center.x << ", " << piece.center.y << ";" << log;
            if (piece.type != gw::ItemType::Rope)
            {
                EXPECT_NEAR(object.angle, piece.angle, 0.02f) << "piece " << i << " (kind " << piece.type << ")";
            }
        }
    }
};

TEST_P(LevelsPlayedByTouch, SolvedWithAllStars)
{
    const int chapter = GetParam() / 20;
    PlayLevel(chapter, GetParam() % 20);
}

std::string ReplayLevelName(const ::testing::TestParamInfo<int>& info)
{
    return "level" + std::to_string(info.param % 20);
}

INSTANTIATE_TEST_SUITE_P(Classroom, LevelsPlayedByTouch, ::testing::Range(0, 20), ReplayLevelName);
INSTANTIATE_TEST_SUITE_P(Backyard, LevelsPlayedByTouch, ::testing::Range(20, 40), ReplayLevelName);
INSTANTIATE_TEST_SUITE_P(Room, LevelsPlayedByTouch, ::testing::Range(40, 60), ReplayLevelName);
INSTANTIATE_TEST_SUITE_P(Treehouse, LevelsPlayedByTouch, ::testing::Range(60, 80), ReplayLevelName);

} // namespace
