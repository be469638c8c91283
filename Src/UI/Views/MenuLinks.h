#ifndef UI_MENULINKS_H
#define UI_MENULINKS_H

#include <lang/String.h>

#include <functional>

namespace UI
{

/**
 * The menus' addresses outside the game. The link-redirect service's base
 * address and the product's two social pages are user-default settings
 * (gw::AppServices::getAppSettings): "linkRedirectBase", "facebookPage" and
 * "twitterPage", empty unless the player's settings file names them. An
 * address built on an empty setting is empty, and an empty address opens
 * nothing.
 */
class MainThreadHandoff;
class MessageDialog;

namespace MenuLinks
{

/** The settings' keys. */
extern const char* const RedirectBaseKey;
extern const char* const FacebookPageKey;
extern const char* const TwitterPageKey;

/** The text of a user-default setting; empty without an application or a text value. */
lang::String Setting(const char* key);

/** The trailer video: the base address followed by "/link/redirect/?t=pluckywelo_trailer". */
lang::String TrailerAddress();

/**
 * A licence page through the redirect service ("eula" or "privacypolicy"):
 * the base address followed by
 * "/link/redirect/?d=<platform>&p=pwl&a=<HD or full>&v=<version>&t=<page>&r=game&c=zunda",
 * "HD" on tablets.
 */
lang::String LicenceAddress(const char* page);

/**
 * Hands a non-empty address to the system (a browser); the answer is
 * whether something took it. Goes through the opener installed with
 * SetOpener, or the platform's launcher when none is installed, which runs
 * refused (if any) on the main thread when what took the address reports
 * later that it could not open it.
 */
bool Open(const lang::String& address, std::function<void()> refused = nullptr);

/**
 * Opens the address (Open) and, when nothing took it, shows the dialog with
 * the reason: "LINK_NOT_SET" for an empty address (its setting is not in the
 * player's settings file), "LINK_NO_BROWSER" when no browser opened it, also
 * when the browser that took it fails afterwards (while owner, the dialog's
 * view, still lives). Returns whether it was taken.
 */
bool OpenOrTell(const lang::String& address, MessageDialog& dialog, const MainThreadHandoff& owner);

/** Installs another way for addresses to leave the game (a test's recorder); null goes back to the launcher. */
void SetOpener(std::function<bool(const lang::String&)> opener);

} // namespace MenuLinks

} // namespace UI

#endif
