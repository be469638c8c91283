#ifndef SHARINGLEVELUPLOADER_H
#define SHARINGLEVELUPLOADER_H

#include <GameScreen/GameScreenController.h>

/**
 * The game screen's uploads through the sharing manager, with the game
 * service's player as the uploader.
 */
class SharingManager;

class SharingLevelUploader : public gw::LevelUploader
{
public:
    /** The program's instance over the program's manager, installed by the application's factory. */
    static SharingLevelUploader* Instance();

    /** Uploads through the given manager, or the program's when null. */
    explicit SharingLevelUploader(SharingManager* manager = nullptr) : m_manager(manager) {}

    void UploadLevel(const gw::ImageData& picture, const gw::LevelLayout& layout, const lang::String& title,
                     const lang::String& playerId, const lang::String& authorName, bool isPublic) override;
    void UploadSolution(const gw::ImageData& picture, const gw::LevelLayout& layout, const lang::String& chapterName,
                        const lang::String& levelName, int stars, const lang::String& playerId) override;
    lang::String GetPlayerId() const override;

private:
    SharingManager* manager() const;

    SharingManager* m_manager;
};

#endif
