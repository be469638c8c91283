#ifndef HGR_GLOBALS_H
#define HGR_GLOBALS_H

#include <hgr/ResourceManager.h>
#include <lang/Ptr.h>

namespace hgr
{

/**
 * The scene layer's process-wide state: one heap cell kept in the `hgr` slot
 * of lang::GlobalStorage, holding a counted reference to the process-wide
 * scene resource manager. The slot is empty at start; the cell exists from
 * the first init() to cleanup().
 *
 * The resource manager is installed and read through
 * DefaultResourceManager::set and DefaultResourceManager::get, which create
 * the cell with init() when it does not exist yet.
 *
 * At termination the shell calls cleanup(), which releases the manager (and
 * with it its caches and its reference to the rendering context) and empties
 * the slot.
 *
 * Main thread only, like the rest of lang::GlobalStorage.
 */
class Globals
{
public:
    /** The installed resource manager, or null. */
    lang::Ptr<ResourceManager> resourceManager;

    /**
     * Empties the slot (releasing the resource manager it holds and freeing
     * the cell), then puts a new empty cell into it.
     */
    static void init();

    /** Releases the held resource manager, frees the cell and leaves the slot empty; harmless when it is empty. */
    static void cleanup();

    /** The cell, or null while the slot is empty. */
    static Globals* get();

    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;

private:
    Globals() = default;
};

} // namespace hgr

#endif
