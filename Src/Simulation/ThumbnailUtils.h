#ifndef THUMBNAILUTILS_H
#define THUMBNAILUTILS_H

namespace ThumbnailUtils
{

enum ThumbnailType : int
{
    LevelThumbnail = 0,
    SolutionThumbnail = 1
};

/**
 * The thumbnail edge in pixels for the device's asset profile: the solution
 * edge for SolutionThumbnail, the level edge for any other value.
 */
int GetThumbnailSize(ThumbnailType type);

} // namespace ThumbnailUtils

#endif
