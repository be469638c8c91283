#ifndef GW_GAME_SCREEN_CONTROLLER_SUPPORT_H
#define GW_GAME_SCREEN_CONTROLLER_SUPPORT_H

// What the files of the game-screen controller share: the application's game
// state and resources, item look-ups, layouts, progress saving, the goal-ghost
// animation tables and the limits of a world. Only the controller's own files
// include it.

#include "GameScreen/GameScreenController.h"

#include <algorithm>

namespace gw
{
struct GameResources;
}

namespace GameScreenControllerSupport
{

// The goal-ghost animations: keys of (duration s, start, end).
typedef gw::GameScreenTransitionsUtils::ValueAnimKey Key;
extern const Key GoalGhostDestroyedAnimation[2];
extern const Key GoalGhostArrowAnimation[4];
extern const Key GoalGhostArrowScaleFlashAnimation[4];

// An animation over `count` keys of a table from key `first`.
inline gw::GameScreenTransitionsUtils::ValueAnim StartAnim(const Key* table, int first, int count)
{
    return gw::GameScreenTransitionsUtils::ValueAnim{table + first, 0, 0.0f, count};
}

// The most items of one kind a world may hold.
const int MaxItemsOfAKind = 32;

// Empties a list, keeping its room (the compiler misreads the general
// resize behind clear when it inlines it).
template <class T> void Empty(lang::Array<T>& list)
{
    list.remove(0, list.size());
}

gw::AppServices* App();
gw::GameState& State();
gw::GameResources& Resources();

inline bool IsIdleTouchMode(int mode)
{
    return mode == 0 || mode == 1 || mode == 10 || mode == 11;
}

inline gw::GameItem* ItemOf(gw::WorldState& world, gw::Handle handle)
{
    if (handle.value == 0)
        return nullptr;
    return static_cast<gw::GameItem*>(world.handles.Get(handle));
}

inline gw::PhysicsObject* ObjectOf(gw::WorldState& world, gw::GameItem* item)
{
    if (!item || item->objectIndex < 0 || item->objectIndex >= world.objects.count)
        return nullptr;
    return &world.objects.objects[item->objectIndex];
}

int CountKind(const gw::WorldState& world, gw::ItemType::Enum kind);

// The current layout of the game state; Get fills a new layout.
void GetLayout(gw::LevelLayout& layout, const gw::GameState& state);

// The status a result of `stars` is stored as: done (3) plus at most three
// stars, so that a downloaded level of more stars stores no impossible status.
inline int StoredStatus(int stars)
{
    return 3 + std::max(0, std::min(stars, 3));
}

// Saves the chapter's progress for the active profile. A save that fails
// keeps the previous file; play goes on.
void SaveChapterProgress(const gw::GameState& state);

} // namespace GameScreenControllerSupport

#endif
