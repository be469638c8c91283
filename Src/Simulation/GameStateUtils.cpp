#include <Simulation/GameStateUtils.h>

#include <AppServices/AppServices.h>
#include <Simulation/GameState.h>

#include <lang/Format.h>
#include <lang/assert.h>

#include <cstring>

namespace gw
{

namespace GameStateUtils
{

namespace
{

// Lowest location index: the own levels. -1 and -2 are the featured and the
// downloaded levels.
const int LowestLocationIndex = -3;

} // namespace

lang::String CurrentLevelID()
{
    const GameState* state = gw::AppServices::get().getGameState();
    ZO_ASSERT(state != nullptr);

    const LocationInfo& location = state->locationInfo;
    if (location.index < LowestLocationIndex)
        ZO_ASSERT(false);

    // The list may come from a file: read only entries it holds, and never
    // past a name's field.
    const int level = state->levelInfo.index;
    const int count = location.count < LocationInfo::MaxLevels ? location.count : LocationInfo::MaxLevels;
    if (level < 0 || level >= count)
        return lang::String();
    const char* entry = location.levels[level];
    const lang::String name(entry, static_cast<unsigned>(strnlen(entry, LocationInfo::LevelNameSize)));

    if (location.index >= 0)
        return lang::Format("{0:00}{1:00}{2}", location.index, level, name).format();
    return name;
}

} // namespace GameStateUtils

} // namespace gw
