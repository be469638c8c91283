#ifndef APPSERVICES_ACTIVATIONSERVICES_H
#define APPSERVICES_ACTIVATIONSERVICES_H

#include <lang/String.h>

/**
 * The online services the application object starts on its own: the
 * featured-levels refresh and the Game Center login when the game becomes
 * active, and the download of a level link once the boot has finished.
 * The sharing and Game Center code installs its implementation with
 * GameApp::setActivationServices; until then these do nothing.
 */
class ActivationServices
{
public:
    virtual ~ActivationServices() = default;

    /** Downloads the featured-levels pack again. */
    virtual void refreshFeaturedLevels() {}
    /** Logs the player in to Game Center when it is available. */
    virtual void logInToGameCenter() {}
    /** Downloads the level of a checked link (its web address). */
    virtual void downloadLevel(const lang::String&) {}
};

#endif
