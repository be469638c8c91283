#ifndef LEVELDESIGN_SOLUTIONFINGER_H
#define LEVELDESIGN_SOLUTIONFINGER_H

// A finger that places a level's solution on the game screen in set-up by
// touches in window pixels of the screen: it takes each piece out of the
// tray and drops it, turns it by its ring, flips it by its handle, carries
// rope and zip-line ends and slingshot pouches, carries the partner a
// vehicle or trapdoor brings from the tray to its place, and ties a level's
// own rope ends the solution ties. Rope ends are let go at a hand's even
// speed, other parts after a slow last stretch. What the game does with a
// drop (lifting a piece onto the floor, pushing it clear, sending it back to
// the tray, tying a rope end) is the game's own.
//
// How a touch reaches the game screen, how a frame runs, when the screen is
// at rest and where a finger touches the stage are the user's: the level
// tool's hand trials queue touches straight into the game-screen controller
// and miss every drop and turn a little, the levels' touch replay sends the
// mouse through the desktop shell and misses nothing.
//
// The touch table's clock, while a finger lives, is the finger's: it counts
// the frames stepped in game time, so that the touch handler's pauses count
// game time, not the machine's speed.

#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Physics/PhysicsObject.h>

#include <string>
#include <utility>
#include <vector>

namespace leveldesign
{

/** A window pixel (origin top left). */
struct Px
{
    int x = 0;
    int y = 0;
};

/** The room a vehicle or trapdoor dropped from the tray needs for the partner it carries to its left. */
struct CarrierRoom
{
    /** How far left of the drop the pair reaches (m). */
    float left = 0.65f;
    /** The leftmost drop the search for room tries (m). */
    float firstX = 0.7f;
};

/** How long the finger waits after a gesture for the screen to come to rest, in frames. */
struct SettleFrames
{
    /** At most this many frames while the screen is busy, */
    int busy = 180;
    /** then this many more. */
    int rest = 6;
};

class SolutionFinger
{
public:
    virtual ~SolutionFinger();
    SolutionFinger(const SolutionFinger&) = delete;
    SolutionFinger& operator=(const SolutionFinger&) = delete;

    /** The touch table's clock: the frames stepped, in game time. */
    static double Clock();

protected:
    /**
     * A finger whose frames each last `frameTime` (s). With `detailedNotes`
     * the notes also say the touch modes, objects and places involved.
     */
    SolutionFinger(double frameTime, SettleFrames settle, CarrierRoom carrier, bool detailedNotes);

    // ---- what the user provides ----

    /** The game whose screen the finger touches. */
    virtual gw::GameState& State() = 0;
    /** A finger put down, moved and lifted at a window pixel. */
    virtual void Press(const Px& p) = 0;
    virtual void Move(const Px& p) = 0;
    virtual void Release(const Px& p) = 0;
    /** Runs the game screen for one frame; false when it cannot run. */
    virtual bool StepFrame() = 0;
    /** Whether the screen is still busy with the last gesture. */
    virtual bool Busy() = 0;
    /** The window pixel where a world point (metres) is drawn. */
    virtual Px Window(const gw::Vec2& metres) = 0;
    /**
     * The window pixel that moves a finger at `start` by the world offset
     * from `from` to `to`: by default, by the offset between the pixels where
     * the two points are drawn.
     */
    virtual Px Shifted(const Px& start, const gw::Vec2& from, const gw::Vec2& to);
    /** Whether a finger at a window pixel touches the stage (and no floor strip, button or panel over it). */
    virtual bool Touchable(const Px& p) = 0;
    /** Whether a finger put down at `at` (a world point) would take the flip handle of a piece centred at `centre`. */
    virtual bool NearFlipHandle(const gw::Vec2& centre, const gw::Vec2& at);
    /** What the finger misses a drop by (m), and a turn by (radians): nothing, unless the user's hand is unsteady. */
    virtual gw::Vec2 Miss();
    virtual float MissTurn();

    // ---- frames and the screen ----

    void Frames(int n = 1);
    /** Frames until the gesture is over and the screen is at rest. */
    void Settle();

    gw::TouchState& Touch() { return State().touchState; }
    gw::PhysicsObjectCollection& Objects() { return State().world.objects; }
    /** The world point (metres) the touch handler makes of a window pixel. */
    gw::Vec2 World(const Px& p);

    // ---- placing the solution ----

    /** The live object of an item handle, or -1. */
    int ByHandle(gw::Handle handle);

    /** Places solution item i (a piece the player places) by touches. */
    void PlacePiece(const gw::LevelLayout& solution, int i);
    /** Ties a level's own rope ends that the solution ties to a placed piece and that are not tied yet. */
    void TieLevelRopes(const gw::LevelLayout& level, const gw::LevelLayout& solution);

    /** What went wrong on the way. */
    std::string log;
    /** The placed pieces' item handles, by solution item. */
    std::vector<std::pair<int, gw::Handle>> placed;

private:
    void Glide(const Px& from, const Px& to, int steps);
    void Approach(const Px& now, const Px& to);
    void Sweep(const Px& now, const Px& to);

    std::vector<int> ObjectsOf(int kind);
    gw::Vec2 PartPos(gw::Handle piece, int body);
    bool OnStage(const Px& p);
    bool Reachable(const gw::Vec2& at);
    bool BandClear(const gw::Vec2& a, const gw::Vec2& b, float halfWidth, gw::Handle ignore = gw::Handle());

    int SlotOf(int kind);
    Px SlotPixel(int slot);
    gw::Handle TakeFromTray(int kind, const gw::Vec2& at);
    bool DragPart(gw::Handle piece, int body, const gw::Vec2& to, const gw::Vec2& grip = gw::Vec2{0.0f, 0.0f});
    void NoteGhost(int object);
    void MoveTo(gw::Handle piece, const gw::Vec2& at);
    bool Select(gw::Handle piece);
    bool Turn(gw::Handle piece, float angle);
    bool Flip(gw::Handle piece);
    void TurnTo(gw::Handle piece, float angle);

    bool RoomForCarrier(const gw::Vec2& at);
    bool NearestRoomForCarrier(const gw::Vec2& near, gw::Vec2& found);
    void PlacePartner(const gw::LevelLayout& solution, int i, const std::vector<int>& before);
    void PlaceRope(const gw::LevelLayout::ItemInfo& piece);
    void PlaceZipLine(const gw::LevelLayout::ItemInfo& piece);
    void PlaceSlingshot(const gw::LevelLayout::ItemInfo& piece);

    const double m_frameTime;
    const SettleFrames m_settle;
    const CarrierRoom m_carrier;
    const bool m_detailedNotes;
    int m_placing = -1;
};

} // namespace leveldesign

#endif
