#ifndef FRAMEWORK_LINUX_LINUXOSINTERFACE_H
#define FRAMEWORK_LINUX_LINUXOSINTERFACE_H

#include <framework/OSInterface.h>

namespace framework
{

/** What the platform interface asks of the desktop shell that owns it. */
class ShellControl
{
public:
    virtual ~ShellControl() = default;
    /** The rendering context, or null before it exists. */
    virtual gr::Context* context() = 0;
    /** Whether the window is active (focused and not minimised). */
    virtual bool updatesAllowed() const = 0;
    /** Starts the frames: activates the application and resumes the loop's updates. */
    virtual void startFrames() = 0;
    /** Stops the frames: deactivates the application; the loop keeps draining tasks. */
    virtual void stopFrames() = 0;
    /** Keeps the screen saver away while sleep is not allowed. */
    virtual void setScreenSaver(bool enabled) = 0;
};

/**
 * The platform interface of the desktop shell. The drawing surface is a
 * portrait frame-buffer object of the shell, so setResolution resets the
 * context to the given portrait size; setOrientation turns the context and
 * tells the application.
 */
class LinuxOSInterface : public OSInterface
{
public:
    /** The shell is not owned and must outlive the interface. */
    explicit LinuxOSInterface(ShellControl* shell);
    ~LinuxOSInterface() override;

    lang::String getDefaultDataPath() override { return m_defaultDataPath; }
    void setDefaultDataPath(const char* path) { m_defaultDataPath = path; }
    void setResolution(int width, int height) override;
    void setOrientation(gr::Context::OrientationType orientation) override;
    void allowSleep(bool allow) override;
    void startUpdate() override;
    void stopUpdate() override;

    /** Set by stopUpdate, cleared by startUpdate: the shell leaves the frames alone on focus changes. */
    bool updatesStopped() const { return m_updatesStopped; }

private:
    ShellControl* m_shell;
    lang::String m_defaultDataPath;
    bool m_updatesStopped;
};

} // namespace framework

#endif
