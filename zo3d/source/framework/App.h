#ifndef FRAMEWORK_APP_H
#define FRAMEWORK_APP_H

#include <gr/Context.h>
#include <lang/Array.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace framework
{

class OSInterface;

/** One touch as the shell reports it: a stable identity and a point in screen pixels (origin top left). */
struct TouchEvent
{
    int id = 0;
    int x = 0;
    int y = 0;
};

/**
 * The application that the platform shell runs. Exactly one instance exists
 * at a time; it registers itself in lang::GlobalStorage and every subsystem
 * reaches it through App::get(). The shell feeds it frames, touches, keys,
 * activation changes and opened links. All operations run on the main thread.
 */
class App
{
public:
    /** Key codes 0 to 90; 57 is the pointer button that the first finger presses. */
    typedef int KeyType;
    enum
    {
        KEY_COUNT = 91,
        KEY_POINTER = 57
    };

    /** The launch configuration the shell fills from the screen and the game adjusts in configure(). */
    struct Configuration
    {
        lang::String name;
        /** The screen in points. */
        int width = 0;
        int height = 0;
        /** 32 selects an 8-bit RGBA drawing surface, anything else RGB 565. */
        int bits = 16;
        bool fullscreen = true;
        bool showCursor = true;
        bool depthbuffer = false;
        bool stencilbuffer = false;
        bool captureMouse = false;
        int iconResourceID = 0;
        const lang::Array<lang::String>* usedShaders = nullptr;
        const lang::Array<lang::String>* usedParticles = nullptr;
        int idleTime = 1;
        bool debugMemoryAllocs = false;
        /** The start orientation. */
        gr::Context::OrientationType orientation = gr::Context::ORIENTATION_PORTRAIT;
        /** The orientations the application allows; empty allows all. */
        lang::Array<gr::Context::OrientationType> autoOrientations;
        lang::String dbusInterface;
        int framerate = 60;
        lang::String publisher;
        lang::String product;
        lang::Array<int> renderer;
        bool singleton = false;
    };

    /**
     * Registers the application. The platform interface is not owned and must
     * outlive the application. A second application is a programming error.
     */
    explicit App(OSInterface* os);

    /** Clears the registration and frees the touch list. */
    virtual ~App();

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /** One frame: dt seconds have passed since the previous one. */
    virtual void update(float dt, gr::Context* context, int flags) = 0;
    virtual void keyDown(KeyType) {}
    virtual void keyUp(KeyType) {}
    virtual void orientationChanged() {}
    virtual void resolutionChanged() {}
    virtual void mouseMove(int, int) {}
    virtual void motion(double, double) {}
    virtual bool setControlsPresent(bool) { return true; }
    virtual void mouseWheel(int) {}
    /** Appends the touch to the touch list. */
    virtual void touchBegan(const TouchEvent& e);
    /** Replaces the first listed touch with the same id; nothing when none is listed. */
    virtual void touchMoved(const TouchEvent& e);
    /** Removes the first listed touch with the same id; nothing when none is listed. */
    virtual void touchEnded(const TouchEvent& e);
    /** Empties the touch list. */
    virtual void touchCancel();
    /** Clears every key flag, then cancels the touches (through the virtual touchCancel), whatever the argument. */
    virtual void activate(bool active);
    virtual void loadFromUrl(const lang::String&) {}
    virtual bool activateAudio(bool) { return true; }
    virtual void softQuit() {}

    /**
     * Asks the shell to end the program with the code as its exit status:
     * the shell finishes the frame or event that asked, runs no further
     * frame, and terminates as when the window is closed.
     */
    void quit(int code);
    bool isQuitRequested() const { return m_quit; }
    int exitCode() const { return m_exitCode; }

    /** One key flag; codes 0 to 90. */
    void setKeyDown(KeyType key, bool down) { m_keys[key] = down; }
    bool isKeyDown(KeyType key) const { return m_keys[key]; }

    /** The touches currently down, in the order they began. */
    const lang::Array<TouchEvent>& touches() const { return m_touches; }

    /** The platform interface given to the constructor. */
    OSInterface* getOSInterface() const { return m_os; }

    /** The application; calling it while there is none is a programming error. */
    static App* get();

    /** Whether an application exists. */
    static bool initialized();

    /**
     * Deletes the application, clears its registration and resets the
     * application-data root of both data streams to the empty text.
     */
    static void deleteApp();

private:
    OSInterface* m_os;
    /** A path the base keeps empty (a path name of the engine's; unused here). */
    lang::String m_path;
    bool m_keys[KEY_COUNT];
    bool m_quit;
    int m_exitCode;
    lang::Array<TouchEvent> m_touches;
};

/** Game hook: adjusts the launch configuration before the window and context exist. */
void configure(App::Configuration& config, OSInterface& os);

/** Game hook: creates the application once the context exists. */
App* init(OSInterface* os, gr::Context* context);

} // namespace framework

#endif
