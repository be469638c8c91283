#ifndef STORAGE_STORAGE_H
#define STORAGE_STORAGE_H

#include <lang/String.h>

namespace Storage
{

/**
 * The folder of the application bundle (the read-only game data). Asked
 * each time from the running application's platform interface, so it
 * follows any change the platform makes; there must be an application.
 */
lang::String GetApplicationPath();

} // namespace Storage

#endif
