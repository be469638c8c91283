/*
 * Reads the sharing server address, the news server address and the news marker from the platform
 * settings store. Each address must pass SharingNames::IsHttpAddress and loses its trailing
 * slashes. HasServer is derived from Server.
 */
#include <Simulation/Storage/AppConfig.h>

#include <Sharing/SharingNames.h>

#include <pf/AppSettings.h>

namespace gw
{

namespace AppConfig
{

namespace
{

// A stored http or https base address without trailing "/"; empty when unusable.
lang::String BaseAddress(const char* key)
{
    lang::String address = pf::AppSettings().getString(key);
    if (!SharingNames::IsHttpAddress(address))
        return lang::String();
    int end = address.length();
    // The loop strips every trailing '/', not just the last one.
    while (end > 0 && address[end - 1] == '/')
        --end;
    return address.substring(0, end);
}

} // namespace

lang::String Server()
{
    return BaseAddress(ServerSettingKey);
}

bool HasServer()
{
    return Server().length() > 0;
}

lang::String NewsServer()
{
    return BaseAddress(NewsServerSettingKey);
}

lang::String NewsMarker()
{
    pf::AppSettings settings;
    // isString separates a stored empty text from a missing key, so a stored empty marker is kept.
    return settings.isString(NewsMarkerSettingKey) ? settings.getString(NewsMarkerSettingKey)
                                                   : lang::String(DefaultNewsMarker);
}

} // namespace AppConfig

} // namespace gw
