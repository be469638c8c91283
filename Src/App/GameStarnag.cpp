/*
 * Keeps two process-wide counters: appStarted and appBecameActive each add one, the getters read
 * them and reset zeroes both.
 */
#include <App/GameStarnag.h>

namespace
{

int gStarted = 0;
int gBecameActive = 0;

} // namespace

void GameStarnag::appStarted()
{
    ++gStarted;
}

void GameStarnag::appBecameActive(bool)
{
    ++gBecameActive;
}

int GameStarnag::startedCount()
{
    return gStarted;
}

int GameStarnag::becameActiveCount()
{
    return gBecameActive;
}

void GameStarnag::reset()
{
    gStarted = 0;
    gBecameActive = 0;
}
