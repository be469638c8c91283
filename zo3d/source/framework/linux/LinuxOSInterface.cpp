/*
 * Carries platform calls to ShellControl: resolution and orientation go to the context first, then
 * to the application once it exists; start and stop drive the shell's frames and remember the
 * stop.
 */
#include <framework/linux/LinuxOSInterface.h>

#include <framework/App.h>

namespace framework
{

LinuxOSInterface::LinuxOSInterface(ShellControl* shell)
    : m_shell(shell), m_defaultDataPath(), m_updatesStopped(false)
{
}

LinuxOSInterface::~LinuxOSInterface() = default;

void LinuxOSInterface::setResolution(int width, int height)
{
    if (gr::Context* context = m_shell->context())
        context->reset(width, height);
    if (App::initialized())
        App::get()->resolutionChanged();
}

void LinuxOSInterface::setOrientation(gr::Context::OrientationType orientation)
{
    gr::Context* context = m_shell->context();
    // No context or an unchanged orientation does nothing, so the application is told only of real
    // turns.
    if (!context || context->orientation() == orientation)
        return;
    context->setOrientation(orientation);
    if (App::initialized())
        App::get()->orientationChanged();
}

void LinuxOSInterface::allowSleep(bool allow)
{
    m_shell->setScreenSaver(allow);
}

void LinuxOSInterface::startUpdate()
{
    m_updatesStopped = false;
    // The stop flag clears even while the window is inactive; frames restart only while updates
    // are allowed.
    if (m_shell->updatesAllowed())
        m_shell->startFrames();
}

void LinuxOSInterface::stopUpdate()
{
    m_updatesStopped = true;
    m_shell->stopFrames();
}

} // namespace framework
