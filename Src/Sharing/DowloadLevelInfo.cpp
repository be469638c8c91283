/*
 * Empties every text field and both byte buffers, so one operation can reuse a single record for
 * each fetch in a chain.
 */
#include <Sharing/DowloadLevelInfo.h>

void DowloadLevelInfo::Reset()
{
    owner = "";
    levelFile = "";
    thumbnailFile = "";
    url = "";
    thumbnailUrl = "";
    lastModified = "";
    etag = "";
    levelData.clear();
    thumbnailData.clear();
}
