/*
 * Exchanges every field of two upload records, the byte arrays through their own swap; swapping a
 * record with itself returns at once and changes nothing.
 */
#include <Sharing/UploadLevelInfo.h>

#include <utility>

void UploadLevelInfo::Swap(UploadLevelInfo& other)
{
    if (&other == this)
        return;
    std::swap(playerId, other.playerId);
    std::swap(deviceId, other.deviceId);
    std::swap(version, other.version);
    std::swap(levelText, other.levelText);
    levelThumbnail.swap(other.levelThumbnail);
    solutionThumbnail.swap(other.solutionThumbnail);
    std::swap(author, other.author);
    std::swap(isPublic, other.isPublic);
    std::swap(solution, other.solution);
    std::swap(locationSlug, other.locationSlug);
    std::swap(levelSlug, other.levelSlug);
    std::swap(score, other.score);
    std::swap(title, other.title);
    std::swap(url, other.url);
}
