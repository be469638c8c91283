// The queued actions: each goes to the simulation first, then to the
// active item's handlers (taking from the tray, moving, turning, flipping,
// returning to the tray) and to the screen's own (goals, highlights, scroll).

#include "GameScreen/GameScreenController.h"

#include "GameScreen/AudioSystem.h"
#include "GameScreen/Controller/ControllerSupport.h"
#include "GameScreen/GameResources.h"
#include "GameScreen/GameScreen.h"
#include "GameScreen/LevelCompletedEffect.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/GameState.h"
#include "Simulation/Levels/LevelLayoutUtils.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <UI/WDSceneManager.h>

#include <cmath>

using namespace gw;
using namespace GameScreenControllerSupport;

namespace
{

// Pieces a take from the tray may bring the world to; the return area is
// the 127th object and a world holds 128.
const int MaxWorldObjects = 126;

} // namespace

// ---------------------------------------------------------------------------
// Item actions

void GameScreenController::processActions(ActionQueue& queue)
{
    GameState& state = State();
    AppServices* app = App();
    Action followUp;
    bool ended = false;
    bool pending = false;
    for (int i = 0; i < queue.count; ++i)
    {
        const Action action = queue.actions[i];
        // 1. The last popped balloon or broken piggy bank.
        const int kind = static_cast<int>(action.item.Type());
        if ((action.type == ActionType::RemoveItem && kind == ItemType::Balloon) ||
            (action.type == ActionType::BreakItem && kind == ItemType::Piggy))
        {
            if (PhysicsObject* object = ObjectOf(state.world, ItemOf(state.world, action.item)))
            {
                bool known = false;
                for (int k = 0; k < m_poppedObjects.size(); ++k)
                    known = known || m_poppedObjects[k] == object->index;
                if (!known)
                {
                    m_lastPoppedPos = object->pos;
                    m_poppedObjects.add(object->index);
                }
            }
        }
        // 2.
        if (GameScreen::ProcessSimulationAction(action, state, Resources(), *m_audio, queue))
        {
            m_lastActionKind = action.type;
            continue;
        }
        // 3.
        if ((hasActiveItem() && action.item.value == m_activeItem.value) ||
            m_ghostAnimation.state == GhostAnimationState::Running || m_transitions.background.active)
        {
            if (!m_removingItem)
                ended = ItemActionsForSelectedAddable(&action, app, ended);
            if (m_addingItem || m_removingItem)
                ItemActionsForSelectedCompletion(&action, app);
            else
                ItemActionsForSelectedNormal(&action, app, ended);
        }
        else if (!(m_addingItem && hasActiveItem()) && !m_removingItem)
            ItemActionsNewSelection(&action, app);
        // 4.
        if (!m_addingItem && !m_removingItem)
            pending = ItemActionsMisc(&action, app, &followUp, pending);
        // 5.
        m_lastActionKind = action.type;
    }
    queue.count = 0;
    if (pending)
        ActionQueueUtils::Add(queue, followUp);
}

void GameScreenController::ItemActionsNewSelection(const Action* action, AppServices*)
{
    GameState& state = State();
    WorldState& world = state.world;
    TouchState& touch = state.touchState;
    if (action->type == ActionType::SelectItem)
    {
        holdItem(action->item);
        m_addingItem = false;
        PhysicsObject* object = ObjectOf(world, ItemOf(world, action->item));
        if (!object)
            return;
        if (object->index != touch.selectedObject)
            ManipulationAnimationUtils::StartSelection(m_manipulationAnimation, action->item);
        if (m_audio)
            SoundSystemUtils::Play(8, 0.3f, object->pos, *m_audio);
        return;
    }
    if (action->type != ActionType::TakeFromTray)
        return;
    // The fifth word names the kind: the handle carries only the tray's
    // identity.
    const ItemType::Enum kind = static_cast<ItemType::Enum>(action->p0.i);
    if (kind <= ItemType::None || kind >= ItemType::Count)
        return;
    // A finger that let go of the tray in the frame it pulled a piece out
    // (the release came with the move) takes nothing.
    if (m_mode != GameMode::TrayChoice && touch.mode != TouchMode::TakeFromTray)
        return;
    m_addingItem = true;
    if (m_mode == GameMode::Editor)
        clearTested();
    if (m_mode == GameMode::TrayChoice)
    {
        int found = -1;
        for (int k = m_trayChoiceRemoved.size() - 1; k >= 0 && found < 0; --k)
            if (static_cast<int>(m_trayChoiceRemoved[k].Type()) == kind)
                found = k;
        if (found < 0)
        {
            m_addingItem = false;
            return;
        }
        const Handle handle = m_trayChoiceRemoved[found];
        m_trayChoiceRemoved.remove(found);
        const Handle partner = LevelLayoutUtils::GetRelatedItem(m_trayChoiceLayout, handle);
        if (partner.value != 0)
            for (int k = m_trayChoiceRemoved.size() - 1; k >= 0; --k)
                if (m_trayChoiceRemoved[k].value == partner.value)
                {
                    m_trayChoiceRemoved.remove(k);
                    break;
                }
        UpdateSandboxToolboxLayout(handle);
        ToolboxUtils::RemoveItem(*m_activeToolbox, kind);
        ManipulationAnimationUtils::StartAdding(m_manipulationAnimation, handle);
        return;
    }
    if (touch.mode == TouchMode::TakeFromTray)
    {
        const bool pair = kind == ItemType::Truck || kind == ItemType::Trapdoor || kind == ItemType::Helicopter;
        const int needed = pair ? 2 : 1;
        if (world.objects.count + needed > MaxWorldObjects || CountKind(world, kind) >= MaxItemsOfAKind)
        {
            touch.mode = TouchMode::Idle;
            touch.objectIndex = -1;
            m_addingItem = false;
            return;
        }
        // A piece from the tray: its partner (controller, lever) comes with it.
        GameItem* record = WorldStateUtils::AddNewItem(world, kind, touch.grabPosition, 0.0f, true);
        PhysicsObject& object = WorldStateUtils::GetObject(world, *record);
        PhysicsObjectUtils::CreatePhysics(object, *world.physicsWorld, world.handles, PhysicsMode::Setup);
        object.scale = Vec2{0.6f, 0.6f};
        ToolboxUtils::RemoveItem(*m_activeToolbox, kind);
        holdItem(record->handle);
        touch.mode = TouchMode::MoveWaitingForSecondTouch;
        touch.objectIndex = object.index;
        // The new piece is carried by its main body.
        touch.bodyIndex = 0;
        touch.startAngle = object.angle;
        touch.angle = object.angle;
        if (m_manipulationAnimation.kind != ManipulationAnimationState::None)
            if (PhysicsObject* previous = ObjectOf(world, ItemOf(world, m_manipulationAnimation.handle)))
                previous->scale = Vec2{previous->scale.x < 0.0f ? -1.0f : 1.0f, 1.0f};
        ManipulationAnimationUtils::StartAdding(m_manipulationAnimation, record->handle);
        if (m_audio)
            SoundSystemUtils::Play(5, 0.2f, Vec2{0.0f, 0.0f}, *m_audio);
        m_snapping = true;
        DisplayTray();
    }
    disableGameUI();
}

bool GameScreenController::ItemActionsForSelectedAddable(const Action* action, AppServices* app, bool ended)
{
    GameState& state = State();
    WorldState& world = state.world;
    GameItem* item = ItemOf(world, action->item);
    PhysicsObject* object = ObjectOf(world, item);
    switch (static_cast<int>(action->type))
    {
    case ActionType::EndManipulation:
        // Only the held item's handling ends: another item's drop that comes
        // while the held one flies back would take over its flight and its
        // place.
        if (!item || !object || action->item.value != m_activeItem.value)
            return ended;
        // A part let go by the finger snaps as under a finger resting there,
        // however fast the finger was moving.
        if (action->p0.i == 1)
            GhostManipulationUtils::LetGo(m_ghostPlacement, *item, *object, action->p1.i, world,
                                          m_mode != GameMode::TrayChoice);
        endManipulationForActiveItem(*item, app, ended);
        if (m_mode == GameMode::Editor)
        {
            state.levelInfo.tested = false;
            state.levelInfo.sharedPublicly = false;
        }
        if (!m_ghostPlacement.active)
            enableGameUI();
        if (m_audio)
            SoundSystemUtils::Play(9, 1.0f, object->pos, *m_audio);
        break;
    case ActionType::MoveItem:
        if (m_transitions.background.active || !item || !object)
            break;
        if (action->item.value != m_activeItem.value)
        {
            if (GameItem* active = ItemOf(world, m_activeItem))
                endManipulationForActiveItem(*active, app, ended);
            holdItem(action->item);
            // Letting go of the other item may have added records (the
            // controller a vehicle from the tray carried), which moves
            // those of later kinds: this item is found again by its handle.
            item = ItemOf(world, action->item);
            object = ObjectOf(world, item);
            if (!item || !object)
                break;
        }
        // A held item moved before its handling began (its grab was lost,
        // as while another item flew back) begins it here: the place it
        // leaves is kept, so that a pause can put it back.
        if (!m_addingItem && !m_ghostPlacement.hasGoodState && !m_ghostPlacement.active)
        {
            GameItemUtils::ManipulationStarted(*item, *object, state.touchState.bodyIndex, world.handles,
                                               world.objects);
            GhostManipulationUtils::SaveGoodState(m_ghostPlacement, *item, *object);
        }
        GameItemUtils::UpdatePos(*item, *object, state.touchState, m_snapping, world.handles, world.objects,
                                 *m_actions);
        break;
    case ActionType::ReturnToTray:
    {
        // Only the held item goes back into the tray.
        if (action->item.value != m_activeItem.value)
            break;
        // The kind comes from the handle's type bits.
        const int kind = static_cast<int>(action->item.Type());
        if (m_mode == GameMode::TrayChoice && kind == ItemType::Star)
            break;
        m_removingItem = true;
        if (m_mode == GameMode::Editor)
            clearTested();
        enableGameUI();
        ManipulationAnimationUtils::StartRemoving(m_manipulationAnimation, action->item);
        if (m_audio)
            SoundSystemUtils::Play(6, 0.2f, Vec2{0.0f, 0.0f}, *m_audio);
        break;
    }
    default:
        break;
    }
    return ended;
}

void GameScreenController::ItemActionsForSelectedNormal(const Action* action, AppServices*, bool ended)
{
    GameState& state = State();
    WorldState& world = state.world;
    GameItem* item = ItemOf(world, action->item);
    PhysicsObject* object = ObjectOf(world, item);
    if (!item || !object)
        return;
    switch (static_cast<int>(action->type))
    {
    case ActionType::StartManipulation:
        if (ended || m_ghostAnimation.state == GhostAnimationState::Running)
            break;
        disableGameUI();
        // The place saved is the held item's own, its record found again
        // once the item held before is let go.
        holdItem(action->item);
        item = ItemOf(world, action->item);
        object = ObjectOf(world, item);
        if (!item || !object)
            break;
        GameItemUtils::ManipulationStarted(*item, *object, state.touchState.bodyIndex, world.handles, world.objects);
        GhostManipulationUtils::SaveGoodState(m_ghostPlacement, *item, *object);
        m_snapping = true;
        break;
    case ActionType::RotateItem:
        disableGameUI();
        if (m_mode == GameMode::TrayChoice)
            break;
        if (m_mode == GameMode::Editor)
            clearTested();
        // The pose the turn starts from is kept, so that a pause can put it back.
        if (!m_addingItem && !m_ghostPlacement.hasGoodState && !m_ghostPlacement.active)
            GhostManipulationUtils::SaveGoodState(m_ghostPlacement, *item, *object);
        GameItemUtils::UpdateAngle(*item, *object, state.touchState.angle, world.handles, world.objects);
        break;
    case ActionType::FlipItem:
        if (m_mode == GameMode::TrayChoice)
            break;
        if (m_mode == GameMode::Editor)
        {
            clearTested();
            enableGameUI();
        }
        FlippingAnimationUtils::Start(m_flippingAnimation, object->scale.x, action->item);
        if (UI::SceneManager* manager = UI::SceneManager::ExistingInstance())
            manager->SetUserInteractionEnabled(false);
        break;
    default:
        break;
    }
}

void GameScreenController::ItemActionsForSelectedCompletion(const Action* action, AppServices*)
{
    if (action->type != ActionType::RemovalFinished)
        return;
    m_addingItem = false;
    m_removingItem = false;
    removeActiveItemFromWorld(action->item);
    clearActiveItem();
}

bool GameScreenController::ItemActionsMisc(const Action* action, AppServices*, Action* followUp, bool pending)
{
    GameState& state = State();
    switch (static_cast<int>(action->type))
    {
    case ActionType::GoalReached:
        if ((m_mode == GameMode::Chapter || m_mode == GameMode::Solution) && !state.goalState.reached)
        {
            showOverlay(2);
            state.goalState.reached = true;
            if (!state.visualWorldState.levelCompletedEffect.active)
                startLevelCompleteSequence();
        }
        break;
    case ActionType::FixedItemTouched:
        if (m_audio)
            SoundSystemUtils::Play(7, 0.2f, Vec2{0.0f, 0.0f}, *m_audio);
        m_transitions.itemHighlight.Start(m_transitions.itemHighlight.value, 1.0f, 0.1f);
        m_transitions.highlightAngle = state.random.GetFloat(-3.1415927f, 3.1415927f);
        m_transitions.highlightHandle = action->item;
        disableGameUI();
        break;
    case ActionType::FixedItemReleased:
        m_transitions.itemHighlight.Start(m_transitions.itemHighlight.value, 0.0f, 1.0f);
        enableGameUI();
        break;
    case 16:
        if (PhysicsObject* object = ObjectOf(state.world, ItemOf(state.world, action->item)))
        {
            int variant = (object->stateFlags & 0x0F) + 1;
            if (variant >= 4)
                variant = 1;
            object->stateFlags = static_cast<uint8_t>((object->stateFlags & 0xF0) | variant);
        }
        break;
    case ActionType::SimulationTap:
        m_pendingToggle = true;
        break;
    case 23:
        m_edited = true;
        break;
    case ActionType::SimulationTapAlternate:
        if (m_screenState != GameScreenState::Completed)
            LevelCompletedEffectUtils::Skip(state.visualWorldState.levelCompletedEffect);
        break;
    case ActionType::Scroll:
        if (m_addingItem || m_removingItem || !m_activeToolbox)
            break;
        if (state.touchState.mode == TouchMode::ScrollTray)
            m_activeToolbox->scroll += action->point.x;
        else
        {
            const float speed = action->point.x * 0.9025f;
            if (std::fabs(speed) > 1.0f)
            {
                m_activeToolbox->scroll += speed;
                *followUp = Action(ActionType::Scroll);
                followUp->point.x = speed;
                pending = true;
            }
        }
        break;
    default:
        break;
    }
    return pending;
}

void GameScreenController::endManipulationForActiveItem(GameItem& item, AppServices*, bool& ended)
{
    GameState& state = State();
    WorldState& world = state.world;
    PhysicsObject* object = ObjectOf(world, &item);
    // Read before the handling ends: a helicopter's record moves when the
    // controller it carried is placed.
    const Handle handle = item.handle;
    m_addingItem = false;
    ended = true;
    if (!object)
        return;
    if (m_manipulationAnimation.kind != ManipulationAnimationState::None)
        object->scale = Vec2{object->scale.x < 0.0f ? -1.0f : 1.0f, 1.0f};
    if (!m_ghostPlacement.active)
    {
        m_edited = true;
        GameItemUtils::ManipulationEnded(item, *object, world);
        m_ghostPlacement = GhostManipulationState();
    }
    else
    {
        if (m_ghostAnimation.state == GhostAnimationState::Running)
        {
            if (GameItem* flying = ItemOf(world, m_ghostAnimation.handle))
                if (PhysicsObject* o = ObjectOf(world, flying))
                    GameItemUtils::SetPos(*flying, *o, m_ghostAnimation.to);
            m_ghostAnimation.state = GhostAnimationState::Idle;
        }
        // Let go where it may not stay: pushed clear by the least distance
        // when that is nearer than the place it came from; a part dragged
        // alone (a rope's or zip line's end) as well as a piece carried.
        if (m_mode != GameMode::TrayChoice)
            GhostManipulationUtils::PushClear(m_ghostPlacement, item, *object, world, state.touchState.bodyIndex);
        const Vec2 target = m_ghostPlacement.hasGoodState ? m_ghostPlacement.goodObject.pos
                                                           : Vec2{object->pos.x, -0.1f};
        GhostAnimationUtils::Start(m_ghostAnimation, object->pos, target, handle);
    }
    m_buttons[9].enabled = false;
    if (object->index != state.touchState.selectedObject)
        ManipulationAnimationUtils::StartDeselection(m_manipulationAnimation, handle);
}
