/*
 * Forwards each launcher call to a platform implementation. A process-wide factory chooses it, and
 * by default it is the Linux desktop launcher. setFactory swaps the factory for launchers made
 * later, and a launcher keeps its implementation for its whole life.
 */
#include <pf/Launcher.h>

#include <pf/linux/LinuxLauncher.h>

namespace pf
{

namespace
{

LauncherImpl* makeDesktopLauncher()
{
    return new LinuxLauncherImpl;
}

// Read at each default construction, so a factory set later affects only launchers made
// afterwards.
Launcher::Factory gFactory = makeDesktopLauncher;

} // namespace

Launcher::Launcher() : m_impl(gFactory())
{
}

Launcher::Launcher(LauncherImpl* impl) : m_impl(impl)
{
}

bool Launcher::openURL(const lang::String& address, std::function<void()> refused)
{
    return m_impl->openURL(address, std::move(refused));
}

bool Launcher::canOpenEmail() const
{
    return m_impl->canOpenEmail();
}

void Launcher::openEmail(const lang::String& to, const lang::String& subject, const lang::String& htmlBody)
{
    m_impl->openEmail(to, subject, htmlBody);
}

void Launcher::setDelegate(LauncherDelegate* delegate)
{
    m_impl->setDelegate(delegate);
}

void Launcher::setFactory(Factory factory)
{
    gFactory = factory ? factory : makeDesktopLauncher;
}

} // namespace pf
