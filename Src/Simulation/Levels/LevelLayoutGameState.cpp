// Moving a level between its layout and the running game state: applying a
// layout, capturing the world back, building a new level or an empty own
// level, and loading a level file with its solution.

#include "Simulation/Levels/LevelLayout.h"
#include "Simulation/Levels/LevelLayoutUtils.h"

#include "Simulation/ActionQueue.h"
#include "Simulation/Items/Billboard.h"
#include "Simulation/Items/Book.h"
#include "Simulation/Physics/GamePhysicsWorld.h"
#include "Simulation/GameState.h"
#include "Simulation/Items/Helicopter.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/RadioController.h"
#include "Simulation/Items/Rope.h"
#include "Simulation/Items/Slingshot.h"
#include "Simulation/Items/Trapdoor.h"
#include "Simulation/Items/TrapdoorLever.h"
#include "Simulation/Items/Truck.h"
#include "Simulation/Utf8Text.h"
#include "GameScreen/Tutorial.h"
#include "Simulation/Items/WorldBound.h"
#include "Simulation/WorldState.h"
#include "Simulation/Items/ZipLine.h"

#include <lang/assert.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace gw
{

static_assert(int(LevelLayout::TitleSize) == int(LevelInfo::TitleSize) &&
                  int(LevelLayout::DescriptionSize) == int(LevelInfo::DescriptionSize) &&
                  int(LevelLayout::AuthorNameSize) == int(LevelInfo::AuthorNameSize) &&
                  int(LevelLayout::ServerPathSize) == int(LevelInfo::ServerPathSize),
              "level texts move between the layout and the level information unchanged");

namespace
{

// Copies a text field of the same size, terminated within it.
template <size_t N>
void CopyField(char (&to)[N], const char (&from)[N])
{
    std::memcpy(to, from, N);
    to[N - 1] = '\0';
}

// Replaces a large plain record by a newly constructed one in place (the
// records are too large for a temporary on the stack).
template <class T>
void Renew(T& object)
{
    static_assert(std::is_trivially_copyable<T>::value, "only plain records are renewed in place");
    object.~T();
    new (&object) T();
}

// Files of version 4 listed the goal's pairs in one list: kind 2 as the goal
// item and its target, kind 7 as one container followed by the items that
// go into it. A goal without items stays as it is.
void ConvertVersion4Goal(Goal& goal)
{
    if (goal.itemCount < 1 || goal.itemCount > Goal::MaxItems)
        return;
    if (goal.type == GoalType::TouchItem)
    {
        goal.itemHandles2[0] = goal.itemHandles[1];
        goal.itemHandles[1] = Handle();
        goal.itemCount -= 1;
    }
    else if (goal.type == GoalType::InSensor)
    {
        const int n = goal.itemCount - 1;
        for (int i = 0; i < n; ++i)
        {
            goal.itemHandles2[i] = goal.itemHandles[i + 1];
            goal.itemHandles[i] = goal.itemHandles[0];
        }
        goal.itemCount = n;
    }
}

// The item data of a kind that has its own: the rope end, the setting or the
// linked item.
void ApplyKindData(GameItem& record, const LevelLayout::ItemInfo& item, int backgroundIndex)
{
    const Handle link(static_cast<uint32_t>(item.itemData));
    switch (record.GetType())
    {
    case ItemType::Rope: static_cast<Rope&>(record).endOffset = item.ropeEndPos; break;
    case ItemType::ZipLine: static_cast<ZipLine&>(record).endOffset = item.ropeEndPos; break;
    case ItemType::Slingshot: static_cast<Slingshot&>(record).pouch = item.ropeEndPos; break;
    case ItemType::Book: static_cast<Book&>(record).variant = item.itemData; break;
    case ItemType::Billboard: static_cast<Billboard&>(record).itemData = item.itemData; break;
    case ItemType::Truck: static_cast<Truck&>(record).controller = link; break;
    case ItemType::RadioController: static_cast<RadioController&>(record).target = link; break;
    case ItemType::Trapdoor: static_cast<Trapdoor&>(record).lever = link; break;
    case ItemType::TrapdoorLever: static_cast<TrapdoorLever&>(record).trapdoor = link; break;
    case ItemType::Helicopter: static_cast<Helicopter&>(record).controller = link; break;
    case ItemType::WorldBound:
        static_cast<WorldBound&>(record).floorType = WorldBoundUtils::GetTypeForBackgroundIndex(backgroundIndex);
        break;
    default: break;
    }
}

// The reverse for Get.
void GetKindData(const GameItem& record, LevelLayout::ItemInfo& item)
{
    auto linkOf = [](Handle h) { return static_cast<int32_t>(h.value); };
    switch (record.GetType())
    {
    case ItemType::Rope: item.ropeEndPos = static_cast<const Rope&>(record).endOffset; break;
    case ItemType::ZipLine: item.ropeEndPos = static_cast<const ZipLine&>(record).endOffset; break;
    case ItemType::Slingshot: item.ropeEndPos = static_cast<const Slingshot&>(record).pouch; break;
    case ItemType::Book: item.itemData = static_cast<const Book&>(record).variant; break;
    case ItemType::Billboard: item.itemData = static_cast<const Billboard&>(record).itemData; break;
    case ItemType::Truck: item.itemData = linkOf(static_cast<const Truck&>(record).controller); break;
    case ItemType::RadioController: item.itemData = linkOf(static_cast<const RadioController&>(record).target); break;
    case ItemType::Trapdoor: item.itemData = linkOf(static_cast<const Trapdoor&>(record).lever); break;
    case ItemType::TrapdoorLever: item.itemData = linkOf(static_cast<const TrapdoorLever&>(record).trapdoor); break;
    case ItemType::Helicopter: item.itemData = linkOf(static_cast<const Helicopter&>(record).controller); break;
    default: break;
    }
}

// The queue of the worlds that level loading builds. Their set-up listener
// may refer to it for as long as the world lives, which is until the game
// screen rebuilds the world with its own queue; so it lives as long as the
// program. Nothing processes it: a full queue drops further actions.
ActionQueue& LoaderActionQueue()
{
    static ActionQueue* queue = new ActionQueue();
    return *queue;
}

} // namespace

namespace LevelLayoutUtils
{

bool Apply(GameState& state, const LevelLayout& layout, Reason* reason)
{
    WorldState& world = state.world;
    ZO_ASSERT(world.objects.count == 0);

    LevelInfo& info = state.levelInfo;
    info.index = layout.levelIndex;
    CopyField(info.title, layout.title);
    CopyField(info.description, layout.description);
    CopyField(info.authorName, layout.authorName);
    CopyField(info.serverPath, layout.serverPath);
    info.backgroundIndex = layout.backgroundIndex;
    info.goal = layout.goal;
    info.rewardId = layout.rewardId;
    info.tested = layout.tested;
    info.sharedPublicly = layout.sharedPublicly;

    state.goalState = GoalState();

    if (layout.version == 4)
        ConvertVersion4Goal(info.goal);

    // Every item is checked before the first is added.
    if (!CanApply(layout, reason))
        return false;

    for (int i = 0; i < layout.itemCount; ++i)
    {
        const LevelLayout::ItemInfo& item = layout.itemInfos[i];
        GameItem* record = WorldStateUtils::AddItemWithHandle(world, item.handle, item.center, item.angle);
        ZO_ASSERT(record != nullptr);  // kinds and handle slots were checked
        PhysicsObject& object = WorldStateUtils::GetObject(world, *record);
        if (item.flags & LevelLayout::ItemFixed)
            object.flags |= PhysicsObjectFlags::Fixed;
        if (item.flags & LevelLayout::ItemMirrored)
            object.scale.x = -1.0f;
        ApplyKindData(*record, item, layout.backgroundIndex);
        const int points = std::min<int>(object.attachmentCount, LevelLayout::MaxAttachments);
        for (int j = 0; j < points; ++j)
        {
            object.attachments[j].state = item.attachments[j].state;
            object.attachments[j].partnerObject = item.attachments[j].objectIndex;
            object.attachments[j].partnerPoint = item.attachments[j].index;
        }
    }

    Toolbox& tray = world.toolbox;
    tray.slotCount = layout.toolboxSlotCount;
    for (int i = 0; i < layout.toolboxSlotCount; ++i)
    {
        tray.slots[i] = ToolboxSlot(static_cast<ItemType::Enum>(layout.toolboxSlots[i].type),
                                    tray.getPaddingAroundItems(), layout.toolboxSlots[i].amount);
    }
    tray.setEjectLength(0.0f);
    return true;
}

void Get(LevelLayout& layout, const GameState& state)
{
    const WorldState& world = state.world;
    ZO_ASSERT(layout.itemCount >= 0 && layout.itemCount + world.objects.count <= LevelLayout::MaxItems);

    const LevelInfo& info = state.levelInfo;
    layout.version = LevelLayout::CurrentVersion;
    layout.levelIndex = info.index;
    CopyField(layout.title, info.title);
    CopyField(layout.description, info.description);
    CopyField(layout.authorName, info.authorName);
    CopyField(layout.serverPath, info.serverPath);
    layout.backgroundIndex = info.backgroundIndex;
    layout.goal = info.goal;
    layout.rewardId = info.rewardId;
    layout.tested = info.tested;
    layout.sharedPublicly = info.sharedPublicly;

    for (int i = 0; i < world.objects.count; ++i)
    {
        const PhysicsObject& object = world.objects.objects[i];
        LevelLayout::ItemInfo& item = layout.itemInfos[layout.itemCount++];
        item.type = object.kind;
        item.handle = object.itemHandle;
        item.center = object.pos;
        item.angle = object.angle;
        item.attachmentCount = std::min<int>(object.attachmentCount, LevelLayout::MaxAttachments);
        for (int j = 0; j < item.attachmentCount; ++j)
        {
            item.attachments[j].state = object.attachments[j].state;
            item.attachments[j].objectIndex = object.attachments[j].partnerObject;
            item.attachments[j].index = object.attachments[j].partnerPoint;
        }
        if (object.flags & PhysicsObjectFlags::Fixed)
            item.flags |= LevelLayout::ItemFixed;
        if (object.scale.x < 0.0f)
            item.flags |= LevelLayout::ItemMirrored;
        if (const GameItem* record = static_cast<const GameItem*>(world.handles.Get(object.itemHandle)))
            GetKindData(*record, item);
    }

    const Toolbox& tray = world.toolbox;
    layout.toolboxSlotCount = tray.slotCount;
    for (int i = 0; i < tray.slotCount; ++i)
    {
        layout.toolboxSlots[i].type = tray.slots[i].type;
        layout.toolboxSlots[i].amount = tray.slots[i].amount;
    }
}

bool LoadLevel(GameState& state, const lang::String& path, int levelIndex, bool fromBundle, Reason* reason)
{
    std::unique_ptr<LevelLayout> layout(new LevelLayout());
    lang::String levelPath(path);
    levelPath += ".plist";
    if (!LoadPlist(levelPath, *layout, levelIndex, fromBundle, reason))
        return false;

    // A solution replaces the level's items, tray and goal but keeps its
    // background, title and author. One that cannot be read or built is
    // ignored: the level is played alone.
    std::unique_ptr<LevelLayout> solution(new LevelLayout());
    lang::String solutionPath(path);
    solutionPath += "_solution.plist";
    if (LoadPlist(solutionPath, *solution, levelIndex, fromBundle) && CanApply(*solution))
    {
        solution->backgroundIndex = layout->backgroundIndex;
        CopyStoredText(solution->authorName, LevelLayout::AuthorNameSize, layout->authorName);
        CopyStoredText(solution->title, LevelLayout::TitleSize, layout->title);
        *layout = *solution;
    }

    // Refuse before the running level is torn down.
    if (!CanApply(*layout, reason))
        return false;
    const bool created = GameStateUtils::CreateNew(state, LoaderActionQueue(), *layout, reason);
    ZO_ASSERT(created);
    return created;
}

} // namespace LevelLayoutUtils

namespace GameStateUtils
{

bool CreateNew(GameState& state, ActionQueue& actions, const LevelLayout& layout, LevelLayoutUtils::Reason* reason)
{
    // A running tutorial owns its script: stopping frees it before the
    // record is replaced below.
    TutorialUtils::Stop(state.tutorialState, state);
    state.mode = 0;
    GamePhysicsUtils::DestroyWorld(state.world);
    Renew(state.world);
    Renew(state.visualWorldState);
    state.tutorialState = TutorialState();
    if (!LevelLayoutUtils::Apply(state, layout, reason))
        return false;
    GamePhysicsUtils::CreateWorld(state, actions, PhysicsMode::Setup);
    GamePhysicsUtils::CreateDynamicPhysics(state.world, PhysicsMode::Setup);
    GamePhysicsUtils::CreateAttachments(state.world);
    return true;
}

void CreateNewSandbox(GameState& state, ActionQueue& actions)
{
    const std::unique_ptr<LevelLayout> empty(new LevelLayout());
    const bool created = CreateNew(state, actions, *empty);
    ZO_ASSERT(created);
    WorldState& world = state.world;
    GameItem* record = WorldStateUtils::AddNewItem(world, ItemType::WorldBound, Vec2{0.0f, 0.0f}, 0.0f, false);
    PhysicsObject& object = WorldStateUtils::GetObject(world, *record);
    PhysicsObjectUtils::CreatePhysics(object, *world.physicsWorld, world.handles, PhysicsMode::Setup);
}

} // namespace GameStateUtils

namespace WorldStateUtils
{

void MarkAllSolutionItemsFromToolboxNotFixed(WorldState& world, const LevelLayout& layout)
{
    const int count = std::max(0, std::min<int>(layout.itemCount, LevelLayout::MaxItems));
    int fromTray[PhysicsObjectCollection::Capacity];
    int found = 0;
    for (int i = 0; i < world.objects.count; ++i)
    {
        const Handle handle = world.objects.objects[i].itemHandle;
        bool inLayout = false;
        for (int j = 0; j < count && !inLayout; ++j)
            inLayout = layout.itemInfos[j].handle == handle;
        if (!inLayout)
            fromTray[found++] = i;
    }
    for (int k = 0; k < found; ++k)
        world.objects.objects[fromTray[k]].flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Fixed);
}

} // namespace WorldStateUtils

} // namespace gw
