#ifndef PF_LINUX_LINUXLAUNCHER_H
#define PF_LINUX_LINUXLAUNCHER_H

#include <pf/Launcher.h>

#include <ctime>
#include <string>

namespace pf
{

/** Whether text is an absolute http or https address with a host and no space or control byte. */
bool isWebAddress(const std::string& text);

/**
 * One e-mail as an RFC 5322 message in UTF-8: Date (UTC), From, To (left
 * out when empty), Subject as RFC 2047 encoded words, Message-ID, and an
 * HTML body in base64. Line breaks and other control bytes in the
 * recipient and subject become spaces, so neither can add a header.
 */
std::string composeEmail(const std::string& to, const std::string& subject, const std::string& htmlBody,
                         std::time_t date, const std::string& id);

/**
 * The desktop's launcher. openURL takes only absolute http and https
 * addresses and runs "xdg-open" with the address as its one argument
 * through posix_spawnp (no shell); with ZO_LAUNCHER_LOG=<file> in the
 * environment the address is appended to that file as a line instead.
 * xdg-open is waited for off the main thread: when it ends with a status
 * other than 0 (no browser, or the browser failed) or by a signal, the
 * address was refused after all.
 *
 * There is no mail composer: e-mail is a mail drop. canOpenEmail is the
 * setting "canOpenEmail" (pf::AppSettings, true when not set); openEmail
 * writes the message to "Outbox/<UTC time>-<UUID>.eml" in the application
 * data, for the player's mail program, and then reports RESULT_SENT (or
 * RESULT_ERROR when the file cannot be written) through the main thread's
 * task queue, which runs also while the game's updates are suspended.
 */
class LinuxLauncherImpl : public LauncherImpl
{
public:
    /** Folder of the mail drop in the application data. */
    static constexpr const char* OutboxFolder = "Outbox";

    bool openURL(const lang::String& address, std::function<void()> refused) override;
    bool canOpenEmail() const override;
    void openEmail(const lang::String& to, const lang::String& subject, const lang::String& htmlBody) override;
};

} // namespace pf

#endif
