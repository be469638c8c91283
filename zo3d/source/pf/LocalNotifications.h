#ifndef PF_LOCALNOTIFICATIONS_H
#define PF_LOCALNOTIFICATIONS_H

#include <lang/Array.h>
#include <lang/String.h>

#include <map>
#include <string>

namespace pf
{

/** Told the event name of each local notification that reaches the running program. */
class LocalNotificationsListener
{
public:
    virtual ~LocalNotificationsListener() = default;
    virtual void onLocalNotification(const lang::String& eventName) = 0;
};

/**
 * A local notification as the desktop hands it to the program: the user
 * information the program gave it when it was made (texts by key; the
 * event name under "eventName").
 */
struct LocalNotification
{
    std::map<std::string, std::string> userInfo;
};

/**
 * Local notifications: reading a notification's event name, telling the
 * listeners, and whether the desktop shows notifications at all. The
 * listener list is class-wide and not locked: main thread only.
 */
class LocalNotificationsImpl
{
public:
    /** The key of the event name in a notification's user information. */
    static const char* const EventNameKey;

    /**
     * The UTF-8 event name stored under "eventName" in the notification's
     * user information; null when the notification or the value is missing
     * or the value is no valid UTF-8. The pointer lives as long as the
     * notification is unchanged.
     */
    static const char* getEventName(const LocalNotification* notification);

    /** Passes the event name to every registered listener, in list order. */
    static void notifyListeners(const lang::String& eventName);

    /**
     * True when the desktop's notification service answers on the session
     * bus (org.freedesktop.Notifications, GetServerInformation, within two
     * seconds; the bus may start the service); false without a session bus
     * or without the service. Asks again at every call, on a connection of
     * its own.
     */
    static bool isNotificationSupportAvailable();

    /**
     * Whether a D-Bus message (its bytes as they come over the bus) is a
     * notification service's answer to GetServerInformation: a method
     * return whose body is four texts (name, vendor, version, protocol
     * version). An error, another body or bytes that are no message are no
     * answer.
     */
    static bool isServerInformationReply(const std::string& message);

    static lang::Array<LocalNotificationsListener*> sm_listeners;
};

} // namespace pf

#endif
