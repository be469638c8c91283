#ifndef FRAMEWORK_OSINTERFACE_H
#define FRAMEWORK_OSINTERFACE_H

#include <gr/Context.h>
#include <lang/Array.h>
#include <lang/String.h>

namespace framework
{

/**
 * The platform as the application sees it. The shell creates one
 * implementation before the application, hands it to the application's
 * constructor and deletes it after the application. Main thread only.
 */
class OSInterface
{
public:
    virtual ~OSInterface();

    virtual void loadShaders(const lang::String&, bool) {}
    /** The folder of the application's read-only data (the bundle). */
    virtual lang::String getDefaultDataPath() = 0;
    /** The drawing surface in pixels of the portrait device. */
    virtual void setResolution(int, int) {}
    virtual void setOrientation(gr::Context::OrientationType) {}
    virtual void allowSleep(bool) {}
    virtual bool isSilentProfile() { return false; }
    /** Lets the shell run frames again (while the application is active). */
    virtual void startUpdate() {}
    /** Stops the shell's frames until startUpdate. */
    virtual void stopUpdate() {}
    virtual void setFullscreen(bool) {}
    virtual bool isFullscreen() { return true; }
    virtual bool captureMouse(bool) { return true; }
    virtual bool isMouseCaptured() { return false; }
    virtual bool setMousePosition(int, int) { return false; }
    virtual void setCursor(const lang::String&) {}

protected:
    lang::Array<lang::String> m_arguments;
};

} // namespace framework

#endif
