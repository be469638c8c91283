/*
 * Forwards the game screen's level and solution uploads to a sharing manager and reports the game
 * service's player identifier as the uploader.
 */
#include "Sharing/SharingLevelUploader.h"

#include "Sharing/GameCenter.h"
#include "Sharing/SharingManager.h"

SharingLevelUploader* SharingLevelUploader::Instance()
{
    static SharingLevelUploader uploader;
    return &uploader;
}

SharingManager* SharingLevelUploader::manager() const
{
    // Resolved at each call, so a manager left null at construction always means the program's
    // instance.
    return m_manager ? m_manager : SharingManager::Instance();
}

void SharingLevelUploader::UploadLevel(const gw::ImageData& picture, const gw::LevelLayout& layout,
                                       const lang::String& title, const lang::String& playerId,
                                       const lang::String& authorName, bool isPublic)
{
    manager()->UploadLevel(picture, layout, title, playerId, authorName, isPublic);
}

void SharingLevelUploader::UploadSolution(const gw::ImageData& picture, const gw::LevelLayout& layout,
                                          const lang::String& chapterName, const lang::String& levelName, int stars,
                                          const lang::String& playerId)
{
    manager()->UploadSolution(picture, layout, chapterName, levelName, stars, playerId);
}

lang::String SharingLevelUploader::GetPlayerId() const
{
    // Nothing is cached here: each call asks the game service again.
    return gw::GameCenter::Instance()->GetPlayerId();
}
