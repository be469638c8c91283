/*
 * Finds the running application's services by casting the framework's application object to this
 * interface.
 */
#include <AppServices/AppServices.h>

#include <framework/App.h>
#include <lang/assert.h>

namespace gw
{

AppServices* AppServices::current()
{
    // dynamic_cast yields null when the application object does not implement AppServices.
    return framework::App::initialized() ? dynamic_cast<AppServices*>(framework::App::get()) : nullptr;
}

AppServices& AppServices::get()
{
    AppServices* services = current();
    ZO_ASSERT(services);
    return *services;
}

} // namespace gw
