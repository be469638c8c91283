/*
 * Maps a thumbnail type to its edge size from the device parameters; only SolutionThumbnail gets
 * the solution edge.
 */
#include <Simulation/ThumbnailUtils.h>

#include <Simulation/DeviceParams.h>

namespace ThumbnailUtils
{

int GetThumbnailSize(ThumbnailType type)
{
    if (type == SolutionThumbnail)
        return gw::DeviceParams::SolutionThumbProfile;
    return gw::DeviceParams::LevelThumbProfile;
}

} // namespace ThumbnailUtils
