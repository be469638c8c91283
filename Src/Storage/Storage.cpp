/*
 * Returns the default data path from the running application's platform interface.
 */
#include <Storage/Storage.h>

#include <framework/App.h>
#include <framework/OSInterface.h>

namespace Storage
{

lang::String GetApplicationPath()
{
    return framework::App::get()->getOSInterface()->getDefaultDataPath();
}

} // namespace Storage
