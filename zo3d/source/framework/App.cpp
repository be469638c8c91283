#include <framework/App.h>

#include <lang/GlobalStorage.h>
#include <lang/assert.h>

using lang::GlobalStorage;

namespace framework
{

App::App(OSInterface* os) : m_os(os)
{
    ZO_ASSERT(!GlobalStorage::get().app);
    GlobalStorage::get().app = this;
}

App::~App()
{
    if (GlobalStorage::get().app == this)
        GlobalStorage::get().app = nullptr;
}

App* App::get()
{
    ZO_ASSERT(GlobalStorage::get().app);
    return GlobalStorage::get().app;
}

bool App::initialized()
{
    return GlobalStorage::get().app != nullptr;
}

} // namespace framework
