/*
 * Names the built-in chapters' bundle folders and resets a chapter record to its empty state.
 */
#include <Simulation/Levels/LocationInfo.h>

#include <cstring>

namespace gw
{

const char* const LocationFolders[BuiltInChapterCount] = {"00_Classroom", "01_Backyard", "02_Room", "03_Treehouse"};

LocationInfo::LocationInfo()
{
    Reset();
}

void LocationInfo::Reset()
{
    index = -1;
    count = 0;
    std::memset(folder, 0, sizeof(folder));
    std::memset(name, 0, sizeof(name));
    // Clears every level slot, not only the first count, so unused names read as empty.
    std::memset(levels, 0, sizeof(levels));
}

} // namespace gw
