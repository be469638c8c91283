// Fuzzes reading the session bus's reply to the notification-support query
// (GetServerInformation): the input is the reply message as it comes over
// the bus. Whatever the bytes, reading never asserts or crashes, and only a
// well-formed method return carrying four texts counts as an answer.

#include <pf/LocalNotifications.h>

#include <gio/gio.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string message(reinterpret_cast<const char*>(data), size);
    if (!pf::LocalNotificationsImpl::isServerInformationReply(message))
        return 0;
    // An answer is a message GIO reads the same way: a return of four UTF-8 texts.
    GDBusMessage* reply = g_dbus_message_new_from_blob(const_cast<guchar*>(data), size, G_DBUS_CAPABILITY_FLAGS_NONE,
                                                       nullptr);
    Check(reply != nullptr);
    Check(g_dbus_message_get_message_type(reply) == G_DBUS_MESSAGE_TYPE_METHOD_RETURN);
    GVariant* body = g_dbus_message_get_body(reply);
    Check(body != nullptr && g_variant_n_children(body) == 4);
    for (gsize i = 0; i < 4; ++i)
    {
        const gchar* text = nullptr;
        g_variant_get_child(body, i, "&s", &text);
        Check(text != nullptr && g_utf8_validate(text, -1, nullptr));
    }
    g_object_unref(reply);
    return 0;
}
