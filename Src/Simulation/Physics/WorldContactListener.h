#ifndef GW_WORLD_CONTACT_LISTENER_H
#define GW_WORLD_CONTACT_LISTENER_H

#include "Simulation/ActionQueue.h"

#include <box2d/box2d.h>

namespace gw
{

struct GameState;

// What the physics library's contacts turn into while the level plays:
// popped balloons, stuck darts, kind reactions, collision sounds, the contact
// goals and breaks. It runs inside the physics step, where bodies and joints
// must not be created or destroyed: it only enables or disables contacts,
// changes the touched items' own records through their kinds' handlers and
// queues actions that are carried out after the step.
//
// The game state and the queue must outlive the listener and never move.
class WorldContactListener : public b2ContactListener
{
public:
    WorldContactListener(GameState& state, ActionQueue& actions);

    void BeginContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // Total normal impulse above which a breakable item breaks.
    static constexpr float BreakImpulse = 3.5f;
    // Approach speed above which a contact makes a collision sound.
    static constexpr float SoundSpeed = 0.5f;

private:
    GameState& m_state;
    ActionQueue& m_actions;
};

// The contact listener of set-up mode: the two blades of a pair of scissors
// never push each other apart while the player edits.
class WorldContactListenerSetUp : public b2ContactListener
{
public:
    WorldContactListenerSetUp(GameState& state, ActionQueue& actions);

    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

private:
    // Held like the simulation listener's; the set-up rule needs neither.
    [[maybe_unused]] GameState& m_state;
    [[maybe_unused]] ActionQueue& m_actions;
};

} // namespace gw

#endif
