/*
 * Registers the one App in GlobalStorage and keeps its key flags, quit request and list of touches
 * keyed by id. deleteApp deletes the application and then resets the data-stream roots, after
 * pending deletions finish.
 */
#include <framework/App.h>

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/GlobalStorage.h>
#include <lang/assert.h>

using lang::GlobalStorage;

namespace framework
{

App::App(OSInterface* os) : m_os(os), m_path(), m_keys(), m_quit(false), m_exitCode(0), m_touches()
{
    ZO_ASSERT(!GlobalStorage::get().app);
    GlobalStorage::get().app = this;
}

App::~App()
{
    // Clears the registration only when it is its own.
    if (GlobalStorage::get().app == this)
        GlobalStorage::get().app = nullptr;
}

void App::touchBegan(const TouchEvent& e)
{
    m_touches.add(e);
}

void App::touchMoved(const TouchEvent& e)
{
    // A move for an id that is not listed is ignored.
    for (TouchEvent& t : m_touches)
    {
        if (t.id == e.id)
        {
            t = e;
            return;
        }
    }
}

void App::touchEnded(const TouchEvent& e)
{
    for (int i = 0; i < m_touches.size(); ++i)
    {
        // Only the first entry with the id is removed.
        if (m_touches[i].id == e.id)
        {
            m_touches.remove(i);
            return;
        }
    }
}

void App::touchCancel()
{
    m_touches.clear();
}

void App::activate(bool)
{
    for (bool& key : m_keys)
        key = false;
    touchCancel();
}

void App::quit(int code)
{
    // Only records the request; the shell reads isQuitRequested and exitCode.
    m_quit = true;
    m_exitCode = code;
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

void App::deleteApp()
{
    // The destructor already clears the registration; it is cleared again here for the case where
    // no application was registered.
    delete GlobalStorage::get().app;
    GlobalStorage::get().app = nullptr;
    // Deletions the application started end while their folder is known.
    io::AppData::FinishDeletions();
    io::AppDataInputStream::setRootPath("");
    io::AppDataOutputStream::setRootPath("");
}

} // namespace framework
