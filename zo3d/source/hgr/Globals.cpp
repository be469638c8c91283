#include <hgr/Globals.h>

#include <lang/GlobalStorage.h>

namespace hgr
{

void Globals::init()
{
    cleanup();
    lang::GlobalStorage::get().hgr = new Globals;
}

void Globals::cleanup()
{
    // The slot is emptied before the manager goes, so nothing its
    // destruction does can find a half-freed cell.
    Globals* cell = static_cast<Globals*>(lang::GlobalStorage::get().hgr);
    lang::GlobalStorage::get().hgr = nullptr;
    delete cell;
}

Globals* Globals::get()
{
    return static_cast<Globals*>(lang::GlobalStorage::get().hgr);
}

} // namespace hgr
