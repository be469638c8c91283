#include <Sharing/SharingActivationServices.h>

#include <Sharing/GameCenter.h>
#include <Sharing/SharingManager.h>

SharingActivationServices* SharingActivationServices::Instance()
{
    static SharingActivationServices instance;
    return &instance;
}

void SharingActivationServices::refreshFeaturedLevels()
{
    // -1 while a pack download is under way: that one brings the pack.
    SharingManager::Instance()->DownloadFeaturedLevelsPack();
}

void SharingActivationServices::downloadLevel(const lang::String& url)
{
    // A refused link is reported to the downloaded-levels screen as an error.
    SharingManager::Instance()->DownloadLevel(url);
}

void SharingActivationServices::logInToGameCenter()
{
    gw::GameCenter* gameCenter = gw::GameCenter::Instance();
    if (gameCenter->IsAvailable())
        gameCenter->LogIn();
}
