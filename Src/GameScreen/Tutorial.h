#ifndef GW_TUTORIAL_H
#define GW_TUTORIAL_H

#include "Simulation/GameItem.h"

#include <Math/Vec2.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Stack.h>

namespace gw
{

class TutorialHandState;
struct ActionQueue;
struct GameState;
struct Toolbox;

// One piece handled by the tutorial's hand, in hand coordinates.
struct ControlledItem
{
    ItemType::Enum type = ItemType::None;
    Vec2 position = Vec2{0.0f, 0.0f};
    float angle = 0.0f;  // radians
    bool visible = false;
};

// The scripted tutorial's state inside the game state. Hand coordinates run
// from 0 to 3.41 across the screen between the letterbox frames and from 0
// at the floor line to 2.12459 at the top.
//
// Copies share the script: copying copies the controlled items and the step
// pointers, not the steps. Neither copying nor destruction deletes steps;
// stopping the tutorial does.
struct TutorialState
{
    int step = 0;              // index of the current hand step
    float stepTime = 0.0f;     // seconds spent in the current step
    int firstProp = -1;        // first tutorial prop of the visual world state in use
    int controlledCount = 0;   // controlled items, and props used from firstProp on
    Vec2 handPosition = Vec2{0.0f, 0.0f};
    float handAlpha = 0.0f;
    float handAngle = 0.0f;    // radians
    int handImage = 0;         // 0 pointing hand, 1 tapping hand
    int dragIndex = -1;        // controlled item that follows the hand
    int orientIndex = -1;      // controlled item that turns towards the hand
    ItemType::Enum dragKind = ItemType::None;
    ItemType::Enum orientKind = ItemType::None;
    lang::Array<ControlledItem> items;
    lang::Array<TutorialHandState*> steps;
    bool running = false;
};

// A path the hand moves along, by time.
class Path
{
public:
    virtual ~Path() {}
    virtual Vec2 path(float t) const = 0;
    virtual float getDuration() const = 0;
};

// From `from` to `to` at `speed` units per second.
class LinearPath : public Path
{
public:
    LinearPath(const Vec2& from, const Vec2& to, float speed);
    Vec2 path(float t) const override;
    float getDuration() const override;

    Vec2 from;
    Vec2 to;
    float speed;
};

// An arc about `centre`, from `startAngle` through `sweep` radians.
class CircularPath : public Path
{
public:
    CircularPath(float startAngle, float radius, const Vec2& centre, float sweep, float duration);
    Vec2 path(float t) const override;
    float getDuration() const override;

    float startAngle;
    float radius;
    Vec2 centre;
    float sweep;
    float duration;
};

// One step of the hand's script. An instant step does its work and ends at
// once; a timed step ends on the first update whose step time is greater
// than its duration. A step ends by advancing `step` and zeroing `stepTime`.
class TutorialHandState
{
public:
    virtual ~TutorialHandState() {}
    virtual void update(float dt, TutorialState& tutorial) = 0;

protected:
    static void End(TutorialState& tutorial);
};

class Waitstate : public TutorialHandState
{
public:
    explicit Waitstate(float duration) : duration(duration) {}
    void update(float dt, TutorialState& tutorial) override;
    float duration;
};

class Fadestate : public TutorialHandState
{
public:
    Fadestate(float duration, float from, float to) : duration(duration), from(from), to(to) {}
    void update(float dt, TutorialState& tutorial) override;
    float duration;
    float from;
    float to;
};

// Owns its path.
class Movestate : public TutorialHandState
{
public:
    explicit Movestate(Path* path) : path(path) {}
    ~Movestate() override;
    Movestate(const Movestate&) = delete;
    Movestate& operator=(const Movestate&) = delete;
    void update(float dt, TutorialState& tutorial) override;
    Path* path;
};

class Setposstate : public TutorialHandState
{
public:
    explicit Setposstate(const Vec2& position) : position(position) {}
    void update(float dt, TutorialState& tutorial) override;
    Vec2 position;
};

class Setimagestate : public TutorialHandState
{
public:
    explicit Setimagestate(int image) : image(image) {}
    void update(float dt, TutorialState& tutorial) override;
    int image;
};

class Setdragitemstate : public TutorialHandState
{
public:
    Setdragitemstate(ItemType::Enum kind, int index) : kind(kind), index(index) {}
    void update(float dt, TutorialState& tutorial) override;
    ItemType::Enum kind;
    int index;
};

class Setorientationitemstate : public TutorialHandState
{
public:
    Setorientationitemstate(ItemType::Enum kind, int index) : kind(kind), index(index) {}
    void update(float dt, TutorialState& tutorial) override;
    ItemType::Enum kind;
    int index;
};

typedef lang::Hashtable<int, lang::Stack<Vec2>*, lang::Hash<int>> TutorialTargets;

// The scripts; the caller takes over the steps.
lang::Array<TutorialHandState*> click_position_tutorial(Vec2 start, Vec2 target, GameState& state);
// Targets per item kind, used from the top of each stack; a kind without a
// stack, or whose stack has run out, is carried to (0, 0). At most as many
// pieces are carried as the visual world state has free props.
lang::Array<TutorialHandState*> fetch_all_items_tutorial(Vec2 start, TutorialTargets targets, GameState& state);
lang::Array<TutorialHandState*> fetch_item_rotate_tutorial(Vec2 start, const Vec2& target, float angle,
                                                           GameState& state);

// The scripts of the first chapter's levels 0 to 6.
TutorialState tutorial_chap0_level0(GameState& state);
TutorialState tutorial_chap0_level1(GameState& state);
TutorialState tutorial_chap0_level2(GameState& state);
TutorialState tutorial_chap0_level3(GameState& state);
TutorialState tutorial_chap0_level4(GameState& state);
TutorialState tutorial_chap0_level5(GameState& state);
TutorialState tutorial_chap0_level6(GameState& state);

namespace TutorialUtils
{
// A native screen point (pixels, y from the bottom) in hand coordinates.
Vec2 ScreenToHand(const Vec2& pixel);
// The hand point of a tray slot; a slot beyond the pulled-out strip is
// pointed at on the tray button's centre.
Vec2 SlotToHand(const Toolbox& tray, int slot);

// Replaces the tutorial with the current level's script, if it has one, and
// starts it.
void Start(TutorialState& tutorial, GameState& state);
// Plays one frame: one step, the controlled items and their props.
void Update(float dt, TutorialState& tutorial, int screenState, GameState& state, ActionQueue& actions);
// Ends a running tutorial: deletes the script and gives the props back.
void Stop(TutorialState& tutorial, GameState& state);
} // namespace TutorialUtils

} // namespace gw

#endif
