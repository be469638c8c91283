// Where a held item goes when it is let go: back to its last good place
// (the ghost animation) or out of the world into the tray, with its ropes;
// the flip animation, and the return area items are dropped on.

#include "GameScreen/GameScreenController.h"

#include "GameScreen/Controller/ControllerSupport.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/GameState.h"
#include "Simulation/Physics/AttachmentUtils.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <UI/WDSceneManager.h>

#include <algorithm>

using namespace gw;
using namespace GameScreenControllerSupport;

void GameScreenController::removeActiveItemFromWorld(Handle handle)
{
    GameState& state = State();
    WorldState& world = state.world;
    GameItem* item = ItemOf(world, handle);
    PhysicsObject* object = ObjectOf(world, item);
    if (item && object)
    {
        lang::Array<int> removed;
        const int ownIndex = object->index;
        const Handle partner = GameItemUtils::RemoveRelatedItems(*item, world, *m_activeToolbox);
        // The partner's index, read before the removal invalidates it.
        int partnerIndex = -1;
        if (PhysicsObject* p = ObjectOf(world, ItemOf(world, partner)))
            partnerIndex = p->index;
        if (object->kind != ItemType::None && object->itemHandle.value != 0)
        {
            if (handle.value == m_activeItem.value)
                GhostManipulationUtils::ExitGhostState(m_ghostPlacement, *item, *object, world);
            GameScreenControllerUtils::RemoveAttachedRopes(*object, world, *m_activeToolbox, removed);
            // A piece the player may move goes back into the tray; a level's
            // fixed item does not.
            if (!(object->flags & PhysicsObjectFlags::Fixed))
                ToolboxUtils::AddItem(*m_activeToolbox, object->kind,
                                      CameraUtils::ScreenToPixelPos(WorldStateUtils::WorldPtToScreenPt(object->pos, world),
                                                                    world.camera));
            WorldStateUtils::InvalidateItem(*item, world);
        }
        if (m_mode == GameMode::TrayChoice)
        {
            removed.add(ownIndex);
            if (partnerIndex >= 0)
                removed.add(partnerIndex);
            std::sort(&removed[0], &removed[0] + removed.size(), [](int a, int b) { return a > b; });
            for (int r = 0; r < removed.size(); ++r)
            {
                int n = removed[r];
                for (int k = 0; k < m_trayChoiceObjects.size(); ++k)
                {
                    bool taken = false;
                    for (int m = 0; m < m_trayChoiceRemoved.size(); ++m)
                        taken = taken || m_trayChoiceRemoved[m].value == m_trayChoiceObjects[k].value;
                    if (taken)
                        continue;
                    if (n-- == 0)
                    {
                        m_trayChoiceRemoved.add(m_trayChoiceObjects[k]);
                        break;
                    }
                }
            }
            UpdateSandboxToolboxLayout(Handle(0));
        }
        state.touchState.mode = TouchMode::Idle;
        state.touchState.objectIndex = -1;
    }
    m_edited = true;
    m_buttons[9].enabled = false;
}

void GameScreenController::putBackGoodState(GameItem& item, PhysicsObject& object)
{
    GameState& state = State();
    // Read first: a helicopter's record moves when its carried controller is placed.
    const Handle handle = item.handle;
    GhostManipulationUtils::RevertGhostState(m_ghostPlacement, item, object, state.world, *m_actions);
    GameItemUtils::ManipulationEnded(item, object, state.world);
    m_edited = true;
    Action after(m_lastActionKind == ActionType::EndManipulation ? ActionType::None : ActionType::EndManipulation,
                 handle);
    ActionQueueUtils::Add(*m_actions, after);
}

void GameScreenController::updateGhostAnimation(float dt)
{
    if (m_ghostAnimation.state == GhostAnimationState::Idle)
        return;
    GameState& state = State();
    WorldState& world = state.world;
    GhostAnimationUtils::Update(dt, m_ghostAnimation);
    GameItem* item = ItemOf(world, m_ghostAnimation.handle);
    PhysicsObject* object = ObjectOf(world, item);
    if (m_ghostAnimation.state == GhostAnimationState::Running)
    {
        if (item && object)
            GameItemUtils::SetPos(*item, *object, m_ghostAnimation.position);
        return;
    }
    if (m_ghostAnimation.state != GhostAnimationState::Finished)
        return;
    m_ghostAnimation.state = GhostAnimationState::Idle;
    if (item && object)
    {
        if (m_ghostPlacement.hasGoodState)
            putBackGoodState(*item, *object);
        else
        {
            ActionQueueUtils::Add(*m_actions, Action(ActionType::ReturnToTray, item->handle));
            state.touchState.mode = TouchMode::ReturnToTray;
            state.touchState.objectIndex = object->index;
            state.touchState.selectedObject = -1;
        }
    }
    enableGameUI();
}

void GameScreenController::updateFlippingAnimation(float dt)
{
    if (m_flippingAnimation.state == FlippingAnimationState::Idle)
        return;
    WorldState& world = State().world;
    FlippingAnimationUtils::Update(dt, m_flippingAnimation, world.handles, world.objects, *m_actions);
    if (PhysicsObject* object = ObjectOf(world, ItemOf(world, m_flippingAnimation.handle)))
        object->scale.x = m_flippingAnimation.xScale;
    if (m_flippingAnimation.state == FlippingAnimationState::Finished)
    {
        m_flippingAnimation.state = FlippingAnimationState::Idle;
        // The mirrored item is a change of the set-up the undo history keeps.
        m_edited = true;
        if (UI::SceneManager* manager = UI::SceneManager::ExistingInstance())
            manager->SetUserInteractionEnabled(true);
    }
}

void GameScreenController::releaseHeldItems()
{
    // Play stops here: whatever a finger held is let go and the controls
    // are usable again, also those a refused touch left off.
    enableGameUI();
    GameState& state = State();
    // The finger no longer carries or turns what it held: the next frame
    // would take the item up again where the pause left it.
    TouchState& touch = state.touchState;
    if (touch.mode == TouchMode::MoveWaitingForSecondTouch || touch.mode == TouchMode::RotateSelected)
    {
        touch.mode = TouchMode::Idle;
        touch.objectIndex = -1;
        touch.mainTouch = -1;
        touch.secondTouch = -1;
        touch.slingshotIndex = -1;
    }
    if (!hasActiveItem())
        return;
    WorldState& world = state.world;
    if (!m_addingItem && !m_removingItem)
    {
        GameItem* item = ItemOf(world, m_activeItem);
        PhysicsObject* object = ObjectOf(world, item);
        if (!item || !object)
        {
            clearActiveItem();
            return;
        }
        if (m_ghostAnimation.state == GhostAnimationState::Running && m_ghostAnimation.to.y < 0.0f)
        {
            m_ghostAnimation.state = GhostAnimationState::Idle;
            ActionQueueUtils::Add(*m_actions, Action(ActionType::ReturnToTray, item->handle));
            state.touchState.mode = TouchMode::ReturnToTray;
            state.touchState.objectIndex = object->index;
            state.touchState.selectedObject = -1;
            return;
        }
        m_ghostAnimation.state = GhostAnimationState::Idle;
        if (m_ghostPlacement.hasGoodState)
            putBackGoodState(*item, *object);
        else
            clearActiveItem();
        return;
    }
    m_addingItem = false;
    m_removingItem = false;
    // The removal leaves the ghost state with the held item's own record.
    removeActiveItemFromWorld(m_activeItem);
    clearActiveItem();
}

void GameScreenController::holdItem(Handle handle)
{
    if (handle.value != m_activeItem.value)
        clearActiveItem();
    m_activeItem = handle;
}

void GameScreenController::clearActiveItem()
{
    WorldState& world = State().world;
    GameItem* item = ItemOf(world, m_activeItem);
    PhysicsObject* object = ObjectOf(world, item);
    // Its flight ends with it, also one that has arrived and waits for the
    // next frame: that frame would otherwise put it at the place saved for
    // the item held next.
    if (m_ghostAnimation.state != GhostAnimationState::Idle && m_ghostAnimation.handle.value == m_activeItem.value)
    {
        m_ghostAnimation.state = GhostAnimationState::Idle;
        if (item && object && m_ghostAnimation.to.y >= 0.0f)
            GameItemUtils::SetPos(*item, *object, m_ghostAnimation.to);
    }
    // A manipulation under way ends here, as putBackGoodState ends it: the
    // item stays at its last good place, which the undo history records.
    if (item && object && (m_ghostPlacement.hasGoodState || m_ghostPlacement.active))
    {
        if (m_ghostPlacement.hasGoodState)
            GhostManipulationUtils::RevertGhostState(m_ghostPlacement, *item, *object, world, *m_actions);
        else
            GhostManipulationUtils::ExitGhostState(m_ghostPlacement, *item, *object, world);
        GameItemUtils::ManipulationEnded(*item, *object, world);
        m_edited = true;
    }
    m_ghostPlacement = GhostManipulationState();
    m_activeItem = Handle(0xFFFFFFFFu);
}

void GameScreenController::forgetHeldItem()
{
    if (m_ghostAnimation.state != GhostAnimationState::Idle && m_ghostAnimation.handle.value == m_activeItem.value)
        m_ghostAnimation.state = GhostAnimationState::Idle;
    m_ghostPlacement = GhostManipulationState();
    // A piece on its way in from the tray or back into it goes with the
    // world it was in.
    m_addingItem = false;
    m_removingItem = false;
    m_activeItem = Handle(0xFFFFFFFFu);
}

void GameScreenController::CreateSelectionAreaObject(AppServices*)
{
    WorldState& world = State().world;
    if (CountKind(world, ItemType::ReturnItemArea) > 0 || !world.physicsWorld)
        return;
    GameItem* area = WorldStateUtils::AddNewItem(world, ItemType::ReturnItemArea, Vec2{0.0f, 0.0f}, 0.0f, false);
    PhysicsObjectUtils::CreatePhysics(WorldStateUtils::GetObject(world, *area), *world.physicsWorld, world.handles,
                                      PhysicsMode::Setup);
}

namespace GameScreenControllerUtils
{

void RemoveAttachedRopes(PhysicsObject& object, WorldState& world, Toolbox& tray, lang::Array<int>& removed)
{
    for (int p = 0; p < object.attachmentCount; ++p)
    {
        AttachmentPoint& point = object.attachments[p];
        if (point.state == 2 && point.partnerObject >= 0 && point.partnerObject < world.objects.count &&
            world.objects.objects[point.partnerObject].kind == ItemType::Rope)
        {
            PhysicsObject& rope = world.objects.objects[point.partnerObject];
            AttachmentUtils::Detach(object, p, world.objects, world.handles);
            bool attached = false;
            for (int r = 0; r < rope.attachmentCount; ++r)
                attached = attached || rope.attachments[r].state == 2;
            if (!attached)
            {
                if (!(rope.flags & PhysicsObjectFlags::Fixed))
                    ToolboxUtils::AddItem(
                        tray, ItemType::Rope,
                        CameraUtils::ScreenToPixelPos(WorldStateUtils::WorldPtToScreenPt(rope.pos, world), world.camera));
                if (GameItem* record = static_cast<GameItem*>(world.handles.Get(rope.itemHandle)))
                {
                    removed.add(rope.index);
                    WorldStateUtils::InvalidateItem(*record, world);
                }
            }
        }
        else if (point.state == 1)
            AttachmentUtils::Unsnap(object, p, world.objects);
    }
}

} // namespace GameScreenControllerUtils
