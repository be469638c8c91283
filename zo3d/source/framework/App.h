#ifndef FRAMEWORK_APP_H
#define FRAMEWORK_APP_H

namespace gr
{
class Context;
}

namespace framework
{

class OSInterface;

/**
 * The application that the platform shell runs. Exactly one instance exists
 * at a time; it registers itself in lang::GlobalStorage and every subsystem
 * reaches it through App::get(). All operations run on the main thread.
 */
class App
{
public:
    /**
     * Registers the application. The platform interface is not owned and must
     * outlive the application. A second application is a programming error.
     */
    explicit App(OSInterface* os);

    /** Clears the registration. */
    virtual ~App();

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /** One frame: dt seconds have passed since the previous one. */
    virtual void update(float dt, gr::Context* context, int flags) = 0;

    /** The platform interface given to the constructor. */
    OSInterface* getOSInterface() const { return m_os; }

    /** The application; calling it while there is none is a programming error. */
    static App* get();

    /** Whether an application exists. */
    static bool initialized();

private:
    OSInterface* m_os;
};

} // namespace framework

#endif
