/*
 * Answers whether a desktop notification server can be reached, and hands notification events to
 * the registered listeners. isNotificationSupportAvailable finds the session bus itself and opens
 * a private connection to it. It asks the notification service for its server information and lets
 * isServerInformationReply judge the serialized reply. getEventName takes the event name out of a
 * notification's user info, and notifyListeners passes a name to each listener in sm_listeners, in
 * index order.
 */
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
    // The address is offered only when a socket really exists there, so a missing bus gives the
    // empty string instead of a failed connection later.
    if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return std::string();
    return "unix:path=" + socket;
}

} // namespace

const char* LocalNotificationsImpl::getEventName(const LocalNotification* notification)
{
    if (!notification)
        return nullptr;
    // The returned pointer points into the notification's own string, so it is valid only while
    // that entry is unchanged. A value holding a NUL is refused because a C string would silently
    // cut it short.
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
    // This is a connection of its own, not the shared bus. AUTHENTICATION_CLIENT does the
    // handshake and MESSAGE_BUS_CONNECTION registers with the bus. It is closed and released
    // below, so nothing outlives the query.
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
    GDBusMessage* call = g_dbus_message_new_method_call("org.freedesktop.Notifications",
                                                        "/org/freedesktop/Notifications",
                                                        "org.freedesktop.Notifications", "GetServerInformation");
    // The call waits at most 2000 ms. An error reply also arrives as a message and fails the check
    // below, because it is no method return.
    GDBusMessage* reply = g_dbus_connection_send_message_with_reply_sync(bus, call, G_DBUS_SEND_MESSAGE_FLAGS_NONE,
                                                                         2000, nullptr, nullptr, &error);
    g_object_unref(call);
    bool answered = false;
    if (reply)
    {
        // The reply is judged in the form it came over the bus.
        gsize size = 0;
        guchar* bytes = g_dbus_message_to_blob(reply, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
        if (bytes)
            answered = isServerInformationReply(std::string(reinterpret_cast<const char*>(bytes), size));
        g_free(bytes);
        g_object_unref(reply);
    }
    g_clear_error(&error);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return answered;
}

bool LocalNotificationsImpl::isServerInformationReply(const std::string& message)
{
    // The bus caps a message at 128 MiB; GIO reads the length from the bytes.
    if (message.size() < 16 || message.size() > (128u << 20))
        return false;
    GError* error = nullptr;
    GDBusMessage* reply = g_dbus_message_new_from_blob(
        reinterpret_cast<guchar*>(const_cast<char*>(message.data())), message.size(), G_DBUS_CAPABILITY_FLAGS_NONE,
        &error);
    g_clear_error(&error);
    if (!reply)
        return false;
    GVariant* body = g_dbus_message_get_body(reply);
    const bool answered = g_dbus_message_get_message_type(reply) == G_DBUS_MESSAGE_TYPE_METHOD_RETURN && body &&
                          g_variant_is_of_type(body, G_VARIANT_TYPE("(ssss)"));
    g_object_unref(reply);
    return answered;
}

} // namespace pf
