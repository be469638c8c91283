#ifndef LANG_GLOBALSTORAGE_H
#define LANG_GLOBALSTORAGE_H

namespace framework
{
class App;
}

namespace lang
{

class lang_Globals;

/**
 * The process-wide record of four pointer slots. Every slot is null until
 * somebody fills it; the record is cleared by static initialisation, so it
 * can be used from any constructor that runs before main.
 *
 * The slots belong to their users: `app` is the application instance
 * (framework::App registers and clears itself), `hgr` the scene graph's
 * resource-manager holder. `langGlobals` is kept for the core library but
 * stays null: the scratch-buffer stack lives per thread (lang::lang_Globals).
 * `user` is free.
 *
 * The slots are not locked; they are set and cleared on the main thread.
 */
class GlobalStorage
{
public:
    lang_Globals* langGlobals = nullptr;
    void* hgr = nullptr;
    framework::App* app = nullptr;
    void* user = nullptr;

    /** The one record. */
    static GlobalStorage& get() { return sm_instance; }

private:
    static GlobalStorage sm_instance;
};

} // namespace lang

#endif
