#ifndef PF_LAUNCHER_H
#define PF_LAUNCHER_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <functional>

namespace pf
{

/** Told how an e-mail the launcher composed ended. */
class LauncherDelegate
{
public:
    enum ResultValue
    {
        /** The mail could not be handed over. */
        RESULT_ERROR = 0,
        /** The mail was sent (queued for sending). */
        RESULT_SENT = 1,
        /** Any other outcome (cancelled, saved for later). */
        RESULT_OTHER = 2
    };

    virtual void LauncherCompleted(ResultValue result) = 0;

protected:
    ~LauncherDelegate() = default;
};

/** The platform's way out of the game; see pf::Launcher. */
class LauncherImpl : public lang::Object
{
public:
    /**
     * Hands the address to the system; true when it was taken. When what
     * took it reports later that it could not open it, refused (if any)
     * runs on the main thread, through its task queue.
     */
    virtual bool openURL(const lang::String& address, std::function<void()> refused) = 0;
    virtual bool canOpenEmail() const = 0;
    /** Composes one mail; the outcome reaches the delegate later, on the main thread. */
    virtual void openEmail(const lang::String& to, const lang::String& subject, const lang::String& htmlBody) = 0;

    void setDelegate(LauncherDelegate* delegate) { m_delegate = delegate; }
    LauncherDelegate* delegate() const { return m_delegate; }

private:
    LauncherDelegate* m_delegate = nullptr;
};

/**
 * Opens addresses outside the game (the browser, or whatever owns the
 * address's scheme) and composes e-mail with one recipient, a subject and
 * an HTML body, reporting the outcome to a pf::LauncherDelegate. Menus
 * make one on the stack for a single openURL; the sharing dialog keeps one.
 * The delegate is not owned; setting it to null before the mail's outcome
 * arrives makes that outcome silent. Main thread only.
 */
class Launcher : public lang::Object
{
public:
    using Factory = LauncherImpl* (*)();

    /** The factory's implementation (the platform's). */
    Launcher();
    /** An implementation of the caller's (taken by reference). */
    explicit Launcher(LauncherImpl* impl);

    /** See LauncherImpl::openURL. */
    bool openURL(const lang::String& address, std::function<void()> refused = nullptr);
    bool canOpenEmail() const;
    /** Recipient, subject and HTML body, in this order. Callers check canOpenEmail first. */
    void openEmail(const lang::String& to, const lang::String& subject, const lang::String& htmlBody);
    void setDelegate(LauncherDelegate* delegate);

    /** The platform layer installs its factory; null restores the desktop implementation. */
    static void setFactory(Factory factory);

private:
    lang::Ptr<LauncherImpl> m_impl;
};

} // namespace pf

#endif
