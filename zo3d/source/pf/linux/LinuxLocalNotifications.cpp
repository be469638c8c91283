#include <pf/LocalNotifications.h>

#include <pf/WebPageText.h>

#include <gio/gio.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace pf
{

const char* const LocalNotificationsImpl::EventNameKey = "eventName";
lang::Array<LocalNotificationsListener*> LocalNotificationsImpl::sm_listeners;

namespace
{

/**
 * The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the user's bus
 * socket under XDG_RUNTIME_DIR; empty when there is none. (GIO's own lookup
 * may start a bus through X11 autolaunch, which a query must not do.)
 */
std::string sessionBusAddress()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return std::string();
    const std::string socket = std::string(runtime) + "/bus";
    struct stat st;
    if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return std::string();
    return "unix:path=" + socket;
}

} // namespace

const char* LocalNotificationsImpl::getEventName(const LocalNotification* notification)
{
    if (!notification)
        return nullptr;
    const auto found = notification->userInfo.find(EventNameKey);
    if (found == notification->userInfo.end() || !validUTF8(found->second) ||
        found->second.find('\0') != std::string::npos)
        return nullptr;
    return found->second.c_str();
}

void LocalNotificationsImpl::notifyListeners(const lang::String& eventName)
{
    for (int i = 0; i < sm_listeners.size(); ++i)
        sm_listeners[i]->onLocalNotification(eventName);
}

bool LocalNotificationsImpl::isNotificationSupportAvailable()
{
    const std::string address = sessionBusAddress();
    if (address.empty())
        return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus)
    {
        g_clear_error(&error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.Notifications",
                                                  "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                                  "GetServerInformation", nullptr, G_VARIANT_TYPE("(ssss)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    const bool answered = reply != nullptr;
    if (reply)
        g_variant_unref(reply);
    g_clear_error(&error);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return answered;
}

} // namespace pf
