// Local notifications: the event name read from a notification, the
// listeners told of it, whether the desktop's notification service answers
// on a private session bus of the test's own (with and without a service),
// and the shell's rule for a notification received while running.

#include <pf/LocalNotifications.h>

#include <App/Shell/DesktopShell.h>

#include <support/VirtualDisplay.h>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Appends its tag and each event name to a log shared by several listeners, so the log shows which
// listener heard an event and in what order.
class RecordingListener : public pf::LocalNotificationsListener
{
public:
    RecordingListener(std::vector<std::string>& log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}
    void onLocalNotification(const lang::String& eventName) override { m_log.push_back(m_tag + eventName.c_str()); }

private:
    std::vector<std::string>& m_log;
    std::string m_tag;
};

/** The desktop's notification service as the bus sees it: a name, an object, GetServerInformation. */
class FakeNotificationService
{
public:
    // Starts the bus thread and blocks until run() has published its context and loop. Once
    // construction returns, serving() is settled and the destructor has a loop to stop.
    explicit FakeNotificationService(const std::string& address)
    {
        m_thread = std::thread([this, address] { run(address); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return m_started; });
    }

    ~FakeNotificationService()
    {
        // The loop belongs to the service thread, so the quit is handed to that thread's context
        // rather than called here. join then waits for run() to release the bus and the context.
        if (m_context)
            g_main_context_invoke(m_context, [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            }, m_loop);
        m_thread.join();
    }

    // True only when the object was registered and the name was granted to this connection as
    // primary owner.
    bool serving() const { return m_serving; }

private:
    void run(const std::string& address)
    {
        GMainContext* context = g_main_context_new();
        // Made the thread's default so that the connection, and the method calls on the object
        // registered below, are dispatched to this loop and not the global one.
        g_main_context_push_thread_default(context);
        GMainLoop* loop = g_main_loop_new(context, FALSE);
        // Authenticates as a client and says Hello to the bus, which gives the connection the
        // unique name it needs to request a well-known one. On failure bus is null and serving
        // stays false.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        guint object = 0;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.freedesktop.Notifications'><method name='GetServerInformation'>"
            "<arg type='s' direction='out'/><arg type='s' direction='out'/><arg type='s' direction='out'/>"
            "<arg type='s' direction='out'/></method></interface></node>",
            nullptr);
        if (bus && node)
        {
            // Static because the connection keeps the table's address while the object is
            // registered. The capture-free lambda converts to the function pointer the table
            // needs, and both property handlers are left null.
            static const GDBusInterfaceVTable table = {
                [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                   GDBusMethodInvocation* invocation, gpointer) {
                    if (g_strcmp0(method, "GetServerInformation") == 0)
                        g_dbus_method_invocation_return_value(
                            invocation, g_variant_new("(ssss)", "test-notifications", "widgetron", "1", "1.2"));
                    else
                        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                                   "unknown");
                },
                nullptr, nullptr, {nullptr}};
            object = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0],
                                                       &table, nullptr, nullptr, nullptr);
            // Asks the bus daemon for the service's well-known name, waiting at most 5000 ms. A
            // null reply leaves serving false.
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            if (reply)
            {
                guint32 result = 0;
                g_variant_get(reply, "(u)", &result);
                m_serving = object != 0 && result == 1; // primary owner
                g_variant_unref(reply);
            }
        }
        {
            // Published under the mutex before the notify, with m_started as the wait's predicate,
            // so the constructor neither misses the wake-up nor wakes early.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_context = context;
            m_loop = loop;
            m_started = true;
        }
        m_ready.notify_all();
        // Runs until the destructor's quit. Closing the connection afterwards also gives up the
        // name, which lets the test see the service gone.
        g_main_loop_run(loop);
        if (bus)
        {
            if (object)
                g_dbus_connection_unregister_object(bus, object);
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        if (node)
            g_dbus_node_info_unref(node);
        g_main_loop_unref(loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_started = false;
    bool m_serving = false;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
};

/** Sets or clears an environment variable for a scope. */
class EnvScope
{
public:
    // The old value is copied at once, because setenv or unsetenv may invalidate the pointer
    // getenv returned. A null value unsets the variable.
    EnvScope(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope()
    {
        // Restores the exact earlier state: the old value if there was one, otherwise no variable.
        // Only the name pointer is kept, so it must outlive the scope.
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    std::string m_old;
};

class LocalNotificationsTest : public ::testing::Test
{
protected:
    // One private session bus for the whole suite. The tests read its address from
    // DBUS_SESSION_BUS_ADDRESS.
    static void SetUpTestSuite() { ASSERT_TRUE(testsupport::StartSessionBus()); }

    // The listener list is static and the tests' listeners live on the stack, so it is emptied
    // after each test to leave no dangling entries.
    void TearDown() override { pf::LocalNotificationsImpl::sm_listeners.clear(); }

    static pf::LocalNotification Notification(std::map<std::string, std::string> info)
    {
        pf::LocalNotification n;
        n.userInfo = std::move(info);
        return n;
    }
};

TEST_F(LocalNotificationsTest, SupportIsThereExactlyWhileTheDesktopsServiceAnswersOnTheSessionBus)
{
    // Copied before any EnvScope below alters the variable.
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A bus without the service.
    EXPECT_FALSE(pf::LocalNotificationsImpl::isNotificationSupportAvailable());
    {
        FakeNotificationService service(address);
        ASSERT_TRUE(service.serving());
        // Support is asked afresh each time: it turns true while the service holds its name and
        // false again once it is gone.
        EXPECT_TRUE(pf::LocalNotificationsImpl::isNotificationSupportAvailable());
    }
    // The service has gone again.
    EXPECT_FALSE(pf::LocalNotificationsImpl::isNotificationSupportAvailable());
    // No session bus at all, and an address where no bus listens.
    {
        EnvScope noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
        // Both variables go, so no default bus can be found through the runtime directory either.
        EnvScope noRuntime("XDG_RUNTIME_DIR", nullptr);
        EXPECT_FALSE(pf::LocalNotificationsImpl::isNotificationSupportAvailable());
    }
    {
        // A well-formed address whose socket does not exist.
        EnvScope deadBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zo-test-bus");
        EXPECT_FALSE(pf::LocalNotificationsImpl::isNotificationSupportAvailable());
    }
}

TEST_F(LocalNotificationsTest, TheEventNameComesFromTheUserInformationAndReachesEveryListenerInOrder)
{
    struct Row
    {
        const char* what;
        std::map<std::string, std::string> info;
        const char* name; // null: none
    };
    // Only the "eventName" key counts. An empty name is still a name, while bytes that are not
    // UTF-8 or a NUL inside the value give no name at all.
    const Row rows[] = {
        {"named", {{"eventName", "level-7 ready"}, {"other", "x"}}, "level-7 ready"},
        {"empty name", {{"eventName", ""}}, ""},
        {"no name", {{"event", "level-7"}}, nullptr},
        {"no information", {}, nullptr},
        {"not UTF-8", {{"eventName", "caf\xE9"}}, nullptr},
        {"NUL inside", {{"eventName", std::string("a\0b", 3)}}, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const pf::LocalNotification n = Notification(row.info);
        const char* name = pf::LocalNotificationsImpl::getEventName(&n);
        // A null expected name means getEventName must return null, not an empty string.
        if (row.name)
        {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, row.name);
        }
        else
            EXPECT_EQ(name, nullptr);
    }
    EXPECT_EQ(pf::LocalNotificationsImpl::getEventName(nullptr), nullptr);

    std::vector<std::string> log;
    // With no listener added, notifying does nothing and must not fail.
    pf::LocalNotificationsImpl::notifyListeners("nobody listens");
    RecordingListener first(log, "1:"), second(log, "2:");
    pf::LocalNotificationsImpl::sm_listeners.add(&first);
    pf::LocalNotificationsImpl::sm_listeners.add(&second);
    pf::LocalNotificationsImpl::notifyListeners("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"1:ping", "2:ping"}));
}

TEST_F(LocalNotificationsTest, ANotificationWhileRunningLowersTheBadgeAndPassesItsEventName)
{
    std::vector<std::string> log;
    RecordingListener listener(log, "");
    pf::LocalNotificationsImpl::sm_listeners.add(&listener);
    shell::DesktopShell shell(shell::Options{});
    // Each notification received while running lowers the badge by one, from 2 to 1 to 0, with or
    // without an event name. The third shows that it stops at 0, and only named notifications
    // reach the listener.
    shell.setBadgeNumber(2);
    shell.localNotificationReceived(Notification({{"eventName", "daily"}}));
    EXPECT_EQ(shell.badgeNumber(), 1);
    shell.localNotificationReceived(Notification({{"title", "no event"}}));
    EXPECT_EQ(shell.badgeNumber(), 0);
    shell.localNotificationReceived(Notification({{"eventName", "again"}}));
    EXPECT_EQ(shell.badgeNumber(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"daily", "again"}));
}

} // namespace
