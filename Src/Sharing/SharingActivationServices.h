#ifndef SHARINGACTIVATIONSERVICES_H
#define SHARINGACTIVATIONSERVICES_H

#include <App/ActivationServices.h>

/**
 * The application object's online services through the sharing manager:
 * the featured-pack download at start-up and on activation, and the
 * download of a level link. Logging in to the game service comes with its
 * login side and does nothing here.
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
