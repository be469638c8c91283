/*
 * Builds an empty chapter progress; zeroing the array leaves every level NoLevel and unplayed.
 */
#include <Simulation/Levels/LocationState.h>

#include <cstring>

namespace gw
{

LocationState::LocationState() : currentLevel(-1), visited(false), finished(false)
{
    std::memset(levels, 0, sizeof(levels));
}

} // namespace gw
