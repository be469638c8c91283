#ifndef SHARINGACTIVATIONSERVICES_H
#define SHARINGACTIVATIONSERVICES_H

#include <AppServices/ActivationServices.h>

/**
 * The application object's online services: the featured-pack download at
 * start-up and on activation and the download of a level link, both through
 * the sharing manager, and the Game Center login when Game Center is
 * available.
 */
class SharingActivationServices : public ActivationServices
{
public:
    /** The program's instance, installed by the application's factory. */
    static SharingActivationServices* Instance();

    void refreshFeaturedLevels() override;
    void downloadLevel(const lang::String& url) override;
    void logInToGameCenter() override;
};

#endif
