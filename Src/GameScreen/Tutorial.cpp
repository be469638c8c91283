/*
 * Builds and runs the scripted hand tutorials of the location with index 0. A script is an array
 * of heap-allocated TutorialHandState steps that move, fade or change the image of a hand, or
 * choose which controlled item the hand drags or turns. Start picks a script by level, creates one
 * ControlledItem per carried piece and reserves that many props in VisualWorldState. Update runs
 * the current step each frame, copies the hand into the dragged or turned item and writes the
 * items into the reserved props. Stop deletes the steps and hands the props back. A step advances
 * through End; Update adds dt after the step has run, and a script that reaches its end starts
 * over.
 */
#include "GameScreen/Tutorial.h"

#include "GameScreen/InterimParts.h"
#include "GameScreen/Toolbox.h"
#include "Simulation/GameParams.h"
#include "Simulation/GameState.h"

#include <UI/WDScene.h>
#include <UI/WDSceneManager.h>
#include <UI/WDView.h>
#include <lang/Math.h>
#include <lang/assert.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace gw
{

namespace
{

// The hand's coordinate space, which ScreenToHand maps onto the playfield. TopStart is at three
// quarters of both dimensions; FloorStart has the same x on the floor line.
const float HandWidth = 3.41f;
const float HandHeight = 2.12459f;
const Vec2 TopStart = Vec2{2.5575f, 1.59344f};
const Vec2 FloorStart = Vec2{2.5575f, 0.0f};

Vec2 Add(const Vec2& a, const Vec2& b)
{
    return Vec2{a.x + b.x, a.y + b.y};
}

void AddLinearMove(lang::Array<TutorialHandState*>& steps, const Vec2& from, const Vec2& to)
{
    // With speed 1, each move takes as many seconds as its length in hand units.
    steps.add(new Movestate(new LinearPath(from, to, 1.0f)));
}

// The tutorial's controlled-piece count, held to the props still free.
int FreeProps(const GameState& state)
{
    return VisualWorldState::MaxProps - state.visualWorldState.propCount;
}

// Pieces the fetching script carries: the tray's pieces, at most as many as
// there are free props.
int CarriedPieces(const GameState& state)
{
    const int pieces = ToolboxUtils::GetItemCount(state.world.toolbox);
    const int free = FreeProps(state);
    // For example, 5 pieces with 3 free props give 3; a negative free count gives 0.
    return pieces < free ? pieces : (free > 0 ? free : 0);
}

// A fetching script from the floor point with the level's targets, pushed
// in order onto the stacks of their kinds; the stacks are built anew for
// every start.
TutorialState FetchLevel(GameState& state, std::initializer_list<std::pair<ItemType::Enum, Vec2>> pushed)
{
    TutorialTargets targets;
    for (const std::pair<ItemType::Enum, Vec2>& p : pushed)
    {
        if (!targets.containsKey(p.first))
            targets.put(p.first, new lang::Stack<Vec2>);
        // Targets come off a stack, so the last pushed target of a kind is used first.
        targets[p.first]->push(p.second);
    }
    TutorialState tutorial;
    tutorial.steps = fetch_all_items_tutorial(FloorStart, targets, state);
    tutorial.controlledCount = CarriedPieces(state);
    // The steps hold copies of the target points, so the stacks can be deleted once the script is
    // built.
    for (TutorialTargets::Iterator it = targets.begin(); it != targets.end(); ++it)
        delete it->value;
    return tutorial;
}

} // namespace

// ---- Paths ----

LinearPath::LinearPath(const Vec2& from, const Vec2& to, float speed) : from(from), to(to), speed(speed) {}

float LinearPath::getDuration() const
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // For example, from (0, 0) to (3, 4) at speed 1 the duration is 5.
    return std::sqrt(dx * dx + dy * dy) / speed;
}

Vec2 LinearPath::path(float t) const
{
    const float duration = getDuration();
    // A zero-length path returns its end at once, so there is no division by zero.
    if (duration <= 0.0f)
        return to;
    // A t beyond the duration extrapolates past `to`; Movestate clamps by asking for
    // path(duration).
    const float f = t / duration;
    return Vec2{from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
}

CircularPath::CircularPath(float startAngle, float radius, const Vec2& centre, float sweep, float duration)
    : startAngle(startAngle), radius(radius), centre(centre), sweep(sweep), duration(duration)
{
}

float CircularPath::getDuration() const
{
    return duration;
}

Vec2 CircularPath::path(float t) const
{
    // At t equal to the duration, the angle reaches startAngle + sweep.
    const float theta = startAngle + sweep * t / duration;
    return Vec2{centre.x + radius * std::cos(theta), centre.y + radius * std::sin(theta)};
}

// ---- Hand steps ----

void TutorialHandState::End(TutorialState& tutorial)
{
    // The next Update runs the next step, with its time starting at 0.
    tutorial.step += 1;
    tutorial.stepTime = 0.0f;
}

void Waitstate::update(float, TutorialState& tutorial)
{
    // The test is strict, and stepTime grows only after the step runs, so a one-second wait ends
    // on the first update whose accumulated time exceeds 1.
    if (tutorial.stepTime > duration)
        End(tutorial);
}

void Fadestate::update(float, TutorialState& tutorial)
{
    if (tutorial.stepTime > duration)
    {
        tutorial.handAlpha = to;
        End(tutorial);
        return;
    }
    // For example, a fade from 0 to 1 over 1 s gives alpha 0.25 at stepTime 0.25.
    tutorial.handAlpha = from + (tutorial.stepTime / duration) * (to - from);
}

Movestate::~Movestate()
{
    delete path;
}

void Movestate::update(float, TutorialState& tutorial)
{
    const float duration = path->getDuration();
    if (tutorial.stepTime > duration)
    {
        // The hand is snapped to the exact end point before the step ends.
        tutorial.handPosition = path->path(duration);
        End(tutorial);
        return;
    }
    tutorial.handPosition = path->path(tutorial.stepTime);
}

void Setposstate::update(float, TutorialState& tutorial)
{
    // Each of these one-shot steps ends on its first update, so the following step first runs on
    // the next frame.
    tutorial.handPosition = position;
    End(tutorial);
}

void Setimagestate::update(float, TutorialState& tutorial)
{
    tutorial.handImage = image;
    End(tutorial);
}

void Setdragitemstate::update(float, TutorialState& tutorial)
{
    tutorial.dragKind = kind;
    tutorial.dragIndex = index;
    End(tutorial);
}

void Setorientationitemstate::update(float, TutorialState& tutorial)
{
    tutorial.orientKind = kind;
    tutorial.orientIndex = index;
    End(tutorial);
}

// ---- Scripts ----

lang::Array<TutorialHandState*> click_position_tutorial(Vec2 start, Vec2 target, GameState&)
{
    lang::Array<TutorialHandState*> steps;
    // The hand appears at start, fades in, moves to the target, shows image 1 for a second,
    // switches back to image 0 and fades out.
    steps.add(new Setposstate(start));
    steps.add(new Setimagestate(0));
    steps.add(new Waitstate(1.0f));
    steps.add(new Fadestate(1.0f, 0.0f, 1.0f));
    steps.add(new Waitstate(1.0f));
    AddLinearMove(steps, start, target);
    steps.add(new Waitstate(1.0f));
    steps.add(new Setimagestate(1));
    steps.add(new Waitstate(1.0f));
    steps.add(new Setimagestate(0));
    steps.add(new Waitstate(1.0f));
    steps.add(new Fadestate(1.0f, 1.0f, 0.0f));
    return steps;
}

lang::Array<TutorialHandState*> fetch_all_items_tutorial(Vec2 start, TutorialTargets targets, GameState& state)
{
    const Toolbox& tray = state.world.toolbox;
    const int pieces = CarriedPieces(state);
    lang::Array<TutorialHandState*> steps;
    steps.add(new Setposstate(start));
    // One step per piece. Each points the drag at item i with no kind, so in turn Update places
    // every item at the start with kind None.
    for (int i = 0; i < pieces; ++i)
        steps.add(new Setdragitemstate(ItemType::None, i));
    steps.add(new Fadestate(1.0f, 0.0f, 1.0f));
    steps.add(new Waitstate(1.0f));
    Vec2 previous = start;
    int carried = 0;
    // Slots are walked in tray order, one piece at a time. A kind with no target, or with its
    // stack empty, sends the piece to (0, 0).
    for (int s = 0; s < tray.slotCount && carried < pieces; ++s)
    {
        const Vec2 slotPoint = TutorialUtils::SlotToHand(tray, s);
        const ItemType::Enum kind = tray.slots[s].type;
        for (int n = 0; n < tray.slots[s].amount && carried < pieces; ++n)
        {
            Vec2 target = Vec2{0.0f, 0.0f};
            if (targets.containsKey(kind))
            {
                lang::Stack<Vec2>* stack = targets[kind];
                if (stack && !stack->empty())
                {
                    target = stack->top();
                    stack->pop();
                }
            }
            AddLinearMove(steps, previous, slotPoint);
            steps.add(new Waitstate(1.0f));
            steps.add(new Setimagestate(1));
            steps.add(new Waitstate(1.0f));
            steps.add(new Setdragitemstate(kind, carried));
            steps.add(new Waitstate(1.0f));
            AddLinearMove(steps, slotPoint, target);
            steps.add(new Waitstate(1.0f));
            steps.add(new Setimagestate(0));
            steps.add(new Waitstate(1.0f));
            // An index of -1 stops Update from moving items, so the dropped item keeps its last
            // position and kind.
            steps.add(new Setdragitemstate(ItemType::None, -1));
            steps.add(new Waitstate(1.0f));
            previous = target;
            ++carried;
        }
    }
    steps.add(new Fadestate(1.0f, 1.0f, 0.0f));
    // A final pause before Update wraps the script back to its first step.
    steps.add(new Waitstate(5.0f));
    return steps;
}

lang::Array<TutorialHandState*> fetch_item_rotate_tutorial(Vec2 start, const Vec2& target, float angle,
                                                           GameState& state)
{
    const Toolbox& tray = state.world.toolbox;
    const Vec2 slotPoint = TutorialUtils::SlotToHand(tray, 0);
    // With an empty tray the kind is None.
    const ItemType::Enum kind = tray.slotCount > 0 ? tray.slots[0].type : ItemType::None;
    lang::Array<TutorialHandState*> steps;
    steps.add(new Setposstate(start));
    steps.add(new Setdragitemstate(ItemType::None, 0));
    steps.add(new Fadestate(1.0f, 0.0f, 1.0f));
    steps.add(new Waitstate(1.0f));

    AddLinearMove(steps, start, slotPoint);
    steps.add(new Waitstate(1.0f));
    steps.add(new Setimagestate(1));
    steps.add(new Waitstate(1.0f));
    steps.add(new Setdragitemstate(kind, 0));
    steps.add(new Waitstate(1.0f));

    AddLinearMove(steps, slotPoint, target);
    steps.add(new Waitstate(1.0f));
    steps.add(new Setimagestate(0));
    steps.add(new Waitstate(1.0f));
    steps.add(new Setdragitemstate(ItemType::None, -1));
    steps.add(new Waitstate(1.0f));

    // The hand moves 0.4 right of the target, which is the circle's radius at angle 0, so the
    // circular move starts where the hand already is.
    AddLinearMove(steps, target, Add(target, Vec2{0.4f, 0.0f}));
    steps.add(new Waitstate(1.0f));
    steps.add(new Setorientationitemstate(kind, 0));
    steps.add(new Waitstate(1.0f));
    steps.add(new Setimagestate(1));
    steps.add(new Waitstate(0.5f));

    // While item 0 is being turned, Update sets its angle to the direction from the item to the
    // hand. Circling the item's position therefore turns it from 0 to `angle`.
    steps.add(new Movestate(new CircularPath(0.0f, 0.4f, target, angle, 1.0f)));
    steps.add(new Waitstate(0.5f));
    steps.add(new Setimagestate(0));
    steps.add(new Setorientationitemstate(ItemType::None, -1));
    steps.add(new Waitstate(1.0f));
    steps.add(new Fadestate(1.0f, 1.0f, 0.0f));
    return steps;
}

TutorialState tutorial_chap0_level0(GameState& state)
{
    UI::Scene* gameScene = UI::SceneManager::Instance()->GetScene("GameScene");
    ZO_ASSERT(gameScene != NULL);
    UI::View* playView = gameScene->FindView("ButtonPlay");
    ZO_ASSERT(playView != NULL);
    const UIRect frame = playView->GetFrame();
    const float h = static_cast<float>(GameParams::NativeScreenHeight);
    // The toolkit frame is measured from the top. For example, with h 768, y 20 and height 40, the
    // centre's y is 768 - 20 - 20 = 728.
    const Vec2 centre = Vec2{frame.x + frame.width / 2.0f, h - frame.y - frame.height / 2.0f};
    TutorialState tutorial;
    tutorial.steps = click_position_tutorial(TopStart, TutorialUtils::ScreenToHand(centre), state);
    tutorial.controlledCount = 0;
    return tutorial;
}

TutorialState tutorial_chap0_level1(GameState& state)
{
    return FetchLevel(state, {{ItemType::Shelf, Vec2{0.943f, 0.754f}}});
}

TutorialState tutorial_chap0_level2(GameState& state)
{
    return FetchLevel(state, {{ItemType::Shelf, Vec2{1.575f, 0.303f}}});
}

TutorialState tutorial_chap0_level3(GameState& state)
{
    // Pushed in this order, so the first shelf goes to the second place.
    return FetchLevel(state, {{ItemType::Shelf, Vec2{1.149f, 1.077f}}, {ItemType::Shelf, Vec2{1.329f, 0.335f}}});
}

TutorialState tutorial_chap0_level4(GameState& state)
{
    return FetchLevel(state, {{ItemType::Shelf, Vec2{0.966f, 0.871f}}, {ItemType::Book, Vec2{2.408f, 1.304f}}});
}

TutorialState tutorial_chap0_level5(GameState& state)
{
    return FetchLevel(state, {{ItemType::Shelf, Vec2{2.647f, 1.48f}}, {ItemType::Book, Vec2{1.608f, 1.693f}}});
}

TutorialState tutorial_chap0_level6(GameState& state)
{
    const float a = lang::Math::PI / 2.0f - 0.5425f;
    // The target lies 0.05 from (0.413, 1.369) in direction pi/2 - 0.5425.
    const Vec2 target = Vec2{0.413f + 0.05f * std::cos(a), 1.369f + 0.05f * std::sin(a)};
    TutorialState tutorial;
    tutorial.steps = fetch_item_rotate_tutorial(FloorStart, target, -0.5425f, state);
    // Only one item is turned; it is controlled only when a prop is still free.
    tutorial.controlledCount = FreeProps(state) >= 1 ? 1 : 0;
    return tutorial;
}

namespace TutorialUtils
{

Vec2 ScreenToHand(const Vec2& pixel)
{
    const float l = GameParams::LetterBoxFrameWidth;
    const float f = GameParams::FloorHeightInPixels;
    const float w = static_cast<float>(GameParams::NativeScreenWidth);
    const float h = static_cast<float>(GameParams::NativeScreenHeight);
    // For example, with l 0, f 0, w 1024 and h 768, pixel (512, 384) maps to (1.705, about
    // 1.0623).
    return Vec2{(pixel.x - l) * HandWidth / (w - 2.0f * l), (pixel.y - f) * HandHeight / (h - f)};
}

Vec2 SlotToHand(const Toolbox& tray, int slot)
{
    const Vec2 c = ToolboxUtils::GetCenterForSlot(tray, slot);
    // A slot centre right of the button's centre is clamped to the button's x.
    return ScreenToHand(Vec2{tray.buttonX + (c.x < 0.0f ? c.x : 0.0f), tray.buttonY + c.y});
}

void Start(TutorialState& tutorial, GameState& state)
{
    // 1.
    Stop(tutorial, state);
    // 2.
    const int level = state.locationState.currentLevel;
    if (state.locationInfo.index != 0)
        return;
    // Other levels need pieces in the tray; level 0 runs without any.
    if (!(ToolboxUtils::GetItemCount(state.world.toolbox) > 0 || level == 0))
        return;
    // 3.
    tutorial = TutorialState();
    // 4.
    switch (level)
    {
    case 0: tutorial = tutorial_chap0_level0(state); break;
    case 1: tutorial = tutorial_chap0_level1(state); break;
    case 2: tutorial = tutorial_chap0_level2(state); break;
    case 3: tutorial = tutorial_chap0_level3(state); break;
    case 4: tutorial = tutorial_chap0_level4(state); break;
    case 5: tutorial = tutorial_chap0_level5(state); break;
    case 6: tutorial = tutorial_chap0_level6(state); break;
    default: return;
    }
    // 5.
    tutorial.running = true;
    tutorial.items.remove(0, tutorial.items.size());
    for (int i = 0; i < tutorial.controlledCount; ++i)
        tutorial.items.add(ControlledItem());
    // 6.
    VisualWorldState& visual = state.visualWorldState;
    tutorial.firstProp = visual.propCount;
    // Only the first reserved prop is written here; Update fills all the reserved props, starting
    // with the first frame.
    if (tutorial.firstProp < VisualWorldState::MaxProps)
        visual.props[tutorial.firstProp] = TutorialProp{false, -1, Vec2{0.0f, 0.0f}, Vec2{0.0f, 0.0f}, 0.0f, 0.0f,
                                                        1.0f, 1.0f, 0};
    // 7.
    visual.propCount += tutorial.controlledCount;
}

void Update(float dt, TutorialState& tutorial, int, GameState& state, ActionQueue&)
{
    if (!tutorial.running || tutorial.steps.size() == 0)
        return;
    // 1. and 2.
    tutorial.step = tutorial.step % tutorial.steps.size();
    tutorial.steps[tutorial.step]->update(dt, tutorial);
    // 3.
    if (tutorial.dragIndex >= 0 && tutorial.dragIndex < tutorial.items.size())
    {
        ControlledItem& item = tutorial.items[tutorial.dragIndex];
        item.position = tutorial.handPosition;
        item.type = tutorial.dragKind;
        item.visible = true;
    }
    // 4.
    if (tutorial.orientIndex >= 0 && tutorial.orientIndex < tutorial.items.size())
    {
        ControlledItem& item = tutorial.items[tutorial.orientIndex];
        // The item points from its own position toward the hand.
        item.angle = std::atan2(tutorial.handPosition.y - item.position.y, tutorial.handPosition.x - item.position.x);
        item.type = tutorial.orientKind;
        item.visible = true;
    }
    // 5.
    VisualWorldState& visual = state.visualWorldState;
    for (int i = 0; i < tutorial.controlledCount && i < tutorial.items.size(); ++i)
    {
        const int p = tutorial.firstProp + i;
        if (p < 0 || p >= VisualWorldState::MaxProps)
            break;
        const ControlledItem& item = tutorial.items[i];
        TutorialProp& prop = visual.props[p];
        prop.active = item.visible;
        // Props receive half the item's position and angle, drawn at alpha 0.5.
        prop.position = Vec2{item.position.x * 0.5f, item.position.y * 0.5f};
        prop.pivot = prop.position;
        prop.angle = item.angle * 0.5f;
        prop.alpha = 0.5f;
        prop.kind = item.type == ItemType::Shelf ? 2 : (item.type == ItemType::Book ? 3 : 1);
    }
    // 6.
    if (tutorial.step == tutorial.steps.size())
        for (int i = 0; i < tutorial.items.size(); ++i)
            tutorial.items[i] = ControlledItem();
    // 7.
    tutorial.stepTime += dt;
}

void Stop(TutorialState& tutorial, GameState& state)
{
    if (!tutorial.running)
        return;
    tutorial.running = false;
    tutorial.step = 0;
    VisualWorldState& visual = state.visualWorldState;
    // Releases exactly the props that Start reserved.
    visual.propCount -= tutorial.controlledCount;
    for (int i = 0; i < tutorial.steps.size(); ++i)
        delete tutorial.steps[i];
    tutorial.steps.remove(0, tutorial.steps.size());
    for (int i = 0; i < tutorial.controlledCount; ++i)
    {
        const int p = tutorial.firstProp + i;
        if (p >= 0 && p < VisualWorldState::MaxProps)
            visual.props[p].active = false;
    }
}

} // namespace TutorialUtils

} // namespace gw
