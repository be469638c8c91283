/*
 * Turns the physics library's contact callbacks into game reactions. BeginContact pops a balloon
 * touched by a dart tip or a sharp fixture. PreSolve resolves both sides through MakeSide and
 * filters contacts: parts of one spring or doll, and what a slingshot lets through. For a first
 * manifold point new in this step, it works out the point, normal and approach speed, then hands
 * them to the dart, scissors, bumper, helicopter and glove handlers, the collision sounds and the
 * contact goals. PostSolve queues a break for unbroken breakable objects hit hard enough, and the
 * set-up listener only keeps a pair of scissors from pushing against itself.
 */
#include "Simulation/Physics/WorldContactListener.h"

#include "Simulation/Items/Balloon.h"
#include "Simulation/Items/BalloonUtils.h"
#include "Simulation/Items/Bumper.h"
#include "Simulation/Items/BumperUtils.h"
#include "Simulation/Items/BoxingGlove.h"
#include "Simulation/Items/BoxingGloveUtils.h"
#include "Simulation/Items/Dart.h"
#include "Simulation/Items/DartUtils.h"
#include "Simulation/Physics/GameItemContacts.h"
#include "Simulation/GameState.h"
#include "Simulation/Items/Helicopter.h"
#include "Simulation/Items/HelicopterUtils.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/Scissors.h"
#include "Simulation/Items/ScissorsUtils.h"
#include "Simulation/Items/SlingshotUtils.h"

#include <lang/assert.h>

#include <initializer_list>

namespace gw
{

namespace
{

// Fixture group indexes the listener tests.
constexpr int16_t SharpGroup = -2;          // scissors tips, a switched-on helicopter's rotors
constexpr int16_t DartTipGroup = -8;
constexpr int16_t GloveTriggerGroup = -4;

// MeetsContactGoal tests for exactly this value with equality, so a fixture with any other bits
// set alongside it still counts for TouchAnything.
constexpr uint16_t StaticCategory = 0x0001;
constexpr uint16_t DebrisCategory = 0x0008;

// Fixture user data: the part tag.
int Tag(b2Fixture* fixture)
{
    // The part tag is an integer kept in the user-data pointer field; PreSolve compares it with 2
    // to find a spring's moving part.
    return static_cast<int>(fixture->GetUserData().pointer);
}

int16_t Group(const b2Fixture* fixture)
{
    return fixture->GetFilterData().groupIndex;
}

uint16_t Category(const b2Fixture* fixture)
{
    return fixture->GetFilterData().categoryBits;
}

// One side of a contact: the fixture, its body's object and index, the
// object's item record.
struct Side
{
    b2Fixture* fixture = nullptr;
    PhysicsObject* object = nullptr;
    GameItem* item = nullptr;
    int bodyIndex = -1;
};

// A body without a game object leaves object and item null and bodyIndex at -1; Present tells
// callers whether the side can be dereferenced.
Side MakeSide(b2Fixture* fixture, const HandleManager& handles)
{
    Side side;
    side.fixture = fixture;
    side.object = GetPhysicsObject(fixture->GetBody());
    if (side.object != nullptr)
    {
        // Present also requires this record, so a handle that yields null makes the whole side
        // count as absent.
        side.item = static_cast<GameItem*>(handles.Get(side.object->itemHandle));
        side.bodyIndex = PhysicsObjectUtils::GetBodyIndex(*side.object, fixture->GetBody());
    }
    return side;
}

bool Present(const Side& side)
{
    // Every handler below dereferences both object and item, so each caller checks this first for
    // both sides.
    return side.object != nullptr && side.item != nullptr;
}

// The reactions of kinds with behaviour of their own; each kind's code
// provides its handler.

void PopBalloon(GameItem& record, PhysicsObject& object, ActionQueue& actions)
{
    BalloonUtils::Pop(static_cast<Balloon&>(record), object, actions);
}

// Returns false for the item the slingshot holds or has just fired; PreSolve then disables the
// contact.
bool SlingshotShouldCollide(const GameItem& record, const PhysicsObject& object, Handle other)
{
    ZO_ASSERT(object.kind == ItemType::Slingshot && record.GetType() == ItemType::Slingshot);
    return SlingshotUtils::ShouldCollide(static_cast<const Slingshot&>(record), other);
}

// Only a dart's tip carries the tip group.
void DartStab(const Side& dart, const Side& target, const b2Vec2& p, const b2Vec2& v, const b2Vec2& n,
              ActionQueue& actions)
{
    ZO_ASSERT(dart.object->kind == ItemType::Dart);
    DartUtils::HandleStabCollision(static_cast<Dart&>(*dart.item), *dart.object, *target.object, dart.bodyIndex,
                                   target.bodyIndex, dart.fixture, Vec2{p.x, p.y}, Vec2{v.x, v.y}, Vec2{n.x, n.y},
                                   actions);
}

void ScissorsCollision(const Side& scissors, b2Body* other, float speed, ActionQueue& actions)
{
    ScissorsUtils::HandleCollision(static_cast<Scissors&>(*scissors.item), *scissors.object, *other, speed, actions);
}

void BumperCollision(const Side& bumper, const Side& other, const b2Vec2& p, const b2Vec2& n, ActionQueue& actions)
{
    ZO_ASSERT(bumper.object->kind == ItemType::Bumper);
    BumperUtils::HandleCollision(static_cast<Bumper&>(*bumper.item), *bumper.object, *other.object, other.bodyIndex,
                                 Vec2{p.x, p.y}, Vec2{n.x, n.y}, actions);
}

void HelicopterCollision(const Side& helicopter, const Side& other, const b2Vec2& p, const b2Vec2& n,
                         ActionQueue& actions)
{
    ZO_ASSERT(helicopter.object->kind == ItemType::Helicopter);
    HelicopterUtils::HandleCollision(static_cast<Helicopter&>(*helicopter.item), *helicopter.object,
                                     *helicopter.fixture, *other.object, other.bodyIndex, Vec2{p.x, p.y},
                                     Vec2{n.x, n.y}, actions);
}

// Only a boxing glove's trigger carries the trigger group.
void BoxingGloveCollision(const Side& glove, const Side& other, float speed, ActionQueue& actions)
{
    ZO_ASSERT(glove.object->kind == ItemType::BoxingGlove);
    BoxingGloveUtils::HandleCollision(static_cast<BoxingGlove&>(*glove.item), *glove.object, *other.object,
                                      other.bodyIndex, speed, actions);
}

// Contact goals (kinds 1 and 2): whether the first goal item, touching with a
// fixture that is not debris, meets the goal by touching `other`.
bool MeetsContactGoal(const Goal& goal, const Side& other)
{
    switch (goal.type)
    {
    case GoalType::TouchAnything:
        return Category(other.fixture) != StaticCategory;
    case GoalType::TouchItem:
        return other.object->itemHandle == goal.itemHandles2[0];
    default:
        return false;
    }
}

// Bounded by both the manifold's point count and the impulse count. For example, two points with
// impulses 1.5 and 2.5 give 4.0, which is above BreakImpulse 3.5.
float NormalImpulseSum(const b2Contact* contact, const b2ContactImpulse* impulse)
{
    const int points = contact->GetManifold()->pointCount;
    float total = 0.0f;
    for (int i = 0; i < points && i < impulse->count; ++i)
        total += impulse->normalImpulses[i];
    return total;
}

} // namespace

WorldContactListener::WorldContactListener(GameState& state, ActionQueue& actions)
    : m_state(state), m_actions(actions)
{
}

void WorldContactListener::BeginContact(b2Contact* contact)
{
    const HandleManager& handles = m_state.world.handles;
    const Side a = MakeSide(contact->GetFixtureA(), handles);
    const Side b = MakeSide(contact->GetFixtureB(), handles);
    const int16_t groupA = Group(a.fixture);
    const int16_t groupB = Group(b.fixture);
    // Present is tested before any kind is read, because the kind sits behind a pointer. When both
    // sides qualify, only B's balloon pops, since the else branch is skipped.
    if ((groupA == DartTipGroup || groupA == SharpGroup) && Present(a) && Present(b) &&
        b.object->kind == ItemType::Balloon)
        PopBalloon(*b.item, *b.object, m_actions);
    else if ((groupB == DartTipGroup || groupB == SharpGroup) && Present(b) && Present(a) &&
             a.object->kind == ItemType::Balloon)
        PopBalloon(*a.item, *a.object, m_actions);
}

void WorldContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    const HandleManager& handles = m_state.world.handles;
    const Side a = MakeSide(contact->GetFixtureA(), handles);
    const Side b = MakeSide(contact->GetFixtureB(), handles);

    // 1. Contacts without a game object on both sides are not the game's.
    if (!Present(a) || !Present(b))
        return;

    // 2. Parts of one spring (its moving part) or one doll never push each
    // other.
    if (a.object == b.object)
    {
        const ItemType::Enum kind = a.object->kind;
        // A tag of 2 on either fixture is enough for a spring, while a doll disables every contact
        // between its own parts.
        if ((kind == ItemType::Spring && (Tag(a.fixture) == 2 || Tag(b.fixture) == 2)) || kind == ItemType::Doll)
        {
            contact->SetEnabled(false);
            return;
        }
    }

    // 3. A slingshot lets through what it holds or has just fired.
    if ((a.object->kind == ItemType::Slingshot && !SlingshotShouldCollide(*a.item, *a.object, b.object->itemHandle)) ||
        (b.object->kind == ItemType::Slingshot && !SlingshotShouldCollide(*b.item, *b.object, a.object->itemHandle)))
    {
        contact->SetEnabled(false);
        return;
    }

    // 4. The rest reacts to impacts: only a first point new in this step.
    const b2Manifold* manifold = contact->GetManifold();
    // Without points there is no contact point or normal to read in the steps below.
    if (manifold->pointCount == 0)
        return;
    b2PointState oldStates[b2_maxManifoldPoints];
    b2PointState newStates[b2_maxManifoldPoints];
    // b2GetPointStates compares the previous and current manifolds. Requiring b2_addState on point
    // 0 makes each reaction fire once per impact, not on every step while two items rest together.
    b2GetPointStates(oldStates, newStates, oldManifold, manifold);
    if (newStates[0] != b2_addState)
        return;

    // 5. Contact point, normal (from A to B) and approach speed.
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    const b2Vec2 p = world.points[0];
    const b2Vec2 n = world.normal;
    const b2Body* bodyA = a.fixture->GetBody();
    const b2Body* bodyB = b.fixture->GetBody();
    // v is the velocity of A relative to B at the contact point.
    const b2Vec2 v = bodyA->GetLinearVelocityFromWorldPoint(p) - bodyB->GetLinearVelocityFromWorldPoint(p);
    // s is positive while A closes on B. Swapping sides negates both v and n, so s comes out the
    // same whichever fixture is A, and the scissors, glove and sound calls use it unchanged. For
    // example, A falling at (0,-2) onto static B with normal (0,-1) gives s = 2.
    const float s = b2Dot(v, n);

    // 6. A dart's tip striking something it can stick in.
    if (Group(a.fixture) == DartTipGroup && (b.object->flags & PhysicsObjectFlags::Stabbable) != 0)
        DartStab(a, b, p, v, n, m_actions);
    else if (Group(b.fixture) == DartTipGroup && (a.object->flags & PhysicsObjectFlags::Stabbable) != 0)
        DartStab(b, a, p, -v, n, m_actions);

    // 7. Scissors.
    if (a.object->kind == ItemType::Scissors)
        ScissorsCollision(a, b.fixture->GetBody(), s, m_actions);
    else if (b.object->kind == ItemType::Scissors)
        ScissorsCollision(b, a.fixture->GetBody(), s, m_actions);

    // 8. Bumpers, given the normal pointing away from the bumper.
    if (a.object->kind == ItemType::Bumper)
        BumperCollision(a, b, p, n, m_actions);
    else if (b.object->kind == ItemType::Bumper)
        BumperCollision(b, a, p, -n, m_actions);

    // 9. Helicopters, given the normal pointing away from the helicopter.
    if (a.object->kind == ItemType::Helicopter)
        HelicopterCollision(a, b, p, n, m_actions);
    else if (b.object->kind == ItemType::Helicopter)
        HelicopterCollision(b, a, p, -n, m_actions);

    // 10. A boxing glove's trigger.
    if (Group(a.fixture) == GloveTriggerGroup)
        BoxingGloveCollision(a, b, s, m_actions);
    else if (Group(b.fixture) == GloveTriggerGroup)
        BoxingGloveCollision(b, a, s, m_actions);

    // 11. Collision sounds.
    if (s > SoundSpeed || s < -SoundSpeed)
    {
        // Both signs are tested, so a fast separation also sounds. Each item gets the call with
        // its own body index.
        GameItemUtils::HandleCollisionSounds(*a.item, *a.object, a.bodyIndex, s, m_actions);
        GameItemUtils::HandleCollisionSounds(*b.item, *b.object, b.bodyIndex, s, m_actions);
    }

    // 12. Contact goals, until the goal is reached. There is no speed
    // threshold: every new point that meets the goal queues it.
    if (m_state.goalState.reached)
        return;
    // Reading goal.itemHandles[0] below is only valid once itemCount is positive.
    const Goal& goal = m_state.levelInfo.goal;
    if (goal.itemCount <= 0)
        return;
    const Handle first = goal.itemHandles[0];
    bool met = false;
    // A debris fixture of the first goal item never meets the goal; only A is tested when both
    // sides are the first item.
    if (a.object->itemHandle == first && Category(a.fixture) != DebrisCategory)
        met = MeetsContactGoal(goal, b);
    else if (b.object->itemHandle == first && Category(b.fixture) != DebrisCategory)
        met = MeetsContactGoal(goal, a);
    // reached is not set here, so each qualifying new point until it is set queues another
    // GoalReached.
    if (met)
        ActionQueueUtils::Add(m_actions, Action(ActionType::GoalReached));
}

void WorldContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    // A contact without points carries no impulses to sum.
    if (contact->GetManifold()->pointCount == 0)
        return;
    // Each side is tested on its own, so two breakable items in one contact can both queue a break
    // from the same total.
    for (b2Fixture* fixture : {contact->GetFixtureA(), contact->GetFixtureB()})
    {
        const PhysicsObject* object = GetPhysicsObject(fixture->GetBody());
        if (object == nullptr || (object->flags & PhysicsObjectFlags::Breakable) == 0 ||
            (object->stateFlags & PhysicsObjectStateFlags::Broken) != 0)
            continue;
        const float total = NormalImpulseSum(contact, impulse);
        if (total > BreakImpulse)
        {
            // p0 is set to 0 and p1 carries the impulse total that caused the break.
            Action action(ActionType::BreakItem, object->itemHandle);
            action.p0.f = 0.0f;
            action.p1.f = total;
            ActionQueueUtils::Add(m_actions, action);
        }
    }
}

WorldContactListenerSetUp::WorldContactListenerSetUp(GameState& state, ActionQueue& actions)
    : m_state(state), m_actions(actions)
{
}

void WorldContactListenerSetUp::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/)
{
    const PhysicsObject* a = GetPhysicsObject(contact->GetFixtureA()->GetBody());
    const PhysicsObject* b = GetPhysicsObject(contact->GetFixtureB()->GetBody());
    // Only contacts between two parts of the same scissors object are disabled; every other
    // contact in set-up mode is left as it is.
    if (a != nullptr && a == b && a->kind == ItemType::Scissors)
        contact->SetEnabled(false);
}

} // namespace gw
