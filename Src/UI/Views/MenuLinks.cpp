/*
 * Builds the menus' outside addresses from application settings and hands them out of the game.
 * Each address builder returns an empty string when the redirect base setting is empty. Open
 * chooses between an installed opener and the platform launcher. OpenOrTell adds the dialog that
 * reports a failure, both now and when a later refusal arrives through the owner's guarded
 * callback.
 */
#include "Views/MenuLinks.h"

#include <AppServices/AppServices.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/Version.h>
#include <pf/Launcher.h>
#include "CustomUIComponents/MessageDialog.h"
#include "Views/MainThreadHandoff.h"

#include <lang/Format.h>
#include <pf/AppSettings.h>
#include <pf/Launcher.h>

namespace UI
{

namespace MenuLinks
{

const char* const RedirectBaseKey = "linkRedirectBase";
const char* const FacebookPageKey = "facebookPage";
const char* const TwitterPageKey = "twitterPage";

namespace
{

std::function<bool(const lang::String&)>& Opener()
{
    // A function-local static; while it is empty, Open uses the platform launcher.
    static std::function<bool(const lang::String&)> opener;
    return opener;
}

} // namespace

lang::String Setting(const char* key)
{
    gw::AppServices* app = gw::AppServices::current();
    // The result is empty without an application or when the key holds no string.
    if (!app || !app->getAppSettings()->isString(key))
        return lang::String();
    return app->getAppSettings()->getString(key);
}

lang::String TrailerAddress()
{
    const lang::String base = Setting(RedirectBaseKey);
    // An empty base yields an empty address, which Open then refuses.
    if (base.size() == 0)
        return lang::String();
    return base + "/link/redirect/?t=pluckywelo_trailer";
}

lang::String LicenceAddress(const char* page)
{
    const lang::String base = Setting(RedirectBaseKey);
    if (base.size() == 0)
        return lang::String();
    return base + lang::Format("/link/redirect/?d={0}&p=pwl&a={1}&v={2}&t={3}&r=game&c={4}",
                               gw::DeviceParams::Platform,
                               lang::String(gw::DeviceParams::IsTablet ? "HD" : "full"), gw::Version::Get(),
                               lang::String(page), lang::String("zunda"))
                      .format();
}

bool Open(const lang::String& address, std::function<void()> refused)
{
    // An empty address is refused before any opener is tried.
    if (address.size() == 0)
        return false;
    if (!Opener())
        return pf::Launcher().openURL(address, std::move(refused));
    // An installed opener gets no refused callback, so a later browser failure goes unreported on
    // this path.
    return Opener()(address);
}

bool OpenOrTell(const lang::String& address, MessageDialog& dialog, const MainThreadHandoff& owner)
{
    MessageDialog* shown = &dialog;
    // The refusal callback is guarded by the owner, so it does nothing once the dialog's view is
    // gone; the dialog is captured by pointer.
    if (Open(address, owner.Guard([shown] {
            shown->SetMessage("LINK_NO_BROWSER");
            shown->Show();
        })))
        return true;
    // When Open returns false, the reason is chosen by whether the address was empty.
    dialog.SetMessage(address.size() == 0 ? "LINK_NOT_SET" : "LINK_NO_BROWSER");
    dialog.Show();
    return false;
}

void SetOpener(std::function<bool(const lang::String&)> opener)
{
    Opener() = std::move(opener);
}

} // namespace MenuLinks

} // namespace UI
