#include <Simulation/Storage/AppConfig.h>

#include <Sharing/SharingNames.h>

#include <pf/AppSettings.h>

namespace gw
{

namespace AppConfig
{

lang::String Server()
{
    lang::String address = pf::AppSettings().getString(ServerSettingKey);
    if (!SharingNames::IsHttpAddress(address))
        return lang::String();
    int end = address.length();
    while (end > 0 && address[end - 1] == '/')
        --end;
    return address.substring(0, end);
}

} // namespace AppConfig

} // namespace gw
