// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/linux/ToastNotifierDBus.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "uwpbridge/TextConversion.h"
#include "uwpbridge/ToastNotification.h"
#include "uwpbridge/WinToastNotificationEventsHandler.h"

namespace
{
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// Any sender's signals on the notification object; filter later matches the sender against the
// server that showed each toast.
constexpr char kSignalsRule[]
    = "type='signal',interface='org.freedesktop.Notifications',path='/org/freedesktop/Notifications'";
// Ownership changes of the service name, so toasts of a server that exits or is replaced are
// failed.
constexpr char kOwnerRule[] = "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                              "member='NameOwnerChanged',arg0='org.freedesktop.Notifications'";
// Clicking the notification invokes the action named "default"; servers show no button for it.
constexpr char kDefaultAction[] = "default";
// Paired with kDefaultAction as the two strings of the actions array.
constexpr char kDefaultActionLabel[] = "Open";

using Clock = std::chrono::steady_clock;
using HandlerPtr = std::shared_ptr<WinToastNotificationEventsHandler>;

// A toast copied from show on any thread, with the handler that hears its outcome.
struct ShowRequest
{
    ToastNotification toast;
    HandlerPtr handler;
};

/** Owns one reference to a message. */
struct MessageRef
{
    // Takes over a reference the caller already holds; a null message is allowed and left alone.
    explicit MessageRef(DBusMessage* message)
        : m(message)
    {
    }
    ~MessageRef()
    {
        if (m) {
            dbus_message_unref(m);
        }
    }
    MessageRef(const MessageRef&) = delete;
    MessageRef& operator=(const MessageRef&) = delete;

    DBusMessage* m;
};

// Turns a NotificationClosed reason into the word given to onDismissed; any code other than 1 to 3
// gives "undefined".
std::string closeReason(std::uint32_t reason)
{
    switch (reason) {
    case 1:
        return "expired";
    case 2:
        return "dismissed";
    case 3:
        return "closed";
    default:
        return "undefined";
    }
}

bool appendString(DBusMessageIter* iter, const std::string& text)
{
    const char* value = text.c_str();
    // libdbus wants the address of the char pointer; the string is copied into the message before
    // returning.
    return dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &value);
}

/** The Notify call of a toast; null when memory runs out. */
DBusMessage* notifyCall(const std::string& appName, const ToastNotification& toast, bool bodyMarkup)
{
    // Notify's arguments go in this order: app name, replaces id, icon, summary, body, actions,
    // hints, timeout.
    DBusMessage* message = dbus_message_new_method_call(kService, kPath, kInterface, "Notify");
    if (!message) {
        return nullptr;
    }
    // 0 asks the server for a new notification rather than replacing one.
    const dbus_uint32_t replacesId = 0;
    const dbus_int32_t expireTimeout = toast.expireTimeoutMs;
    // A server that reads the body as markup would take the page's "<" and "&" for tags.
    const std::string body = bodyMarkup ? TextConversion::escapeMarkup(toast.body) : toast.body;
    DBusMessageIter args;
    DBusMessageIter actions;
    DBusMessageIter hints;
    dbus_message_iter_init_append(message, &args);
    // The && chain stops at the first failed append; the third, empty string is the icon.
    bool ok = appendString(&args, appName) && dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replacesId)
        && appendString(&args, std::string()) && appendString(&args, toast.summary) && appendString(&args, body);
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &actions);
    if (ok) {
        ok = appendString(&actions, kDefaultAction) && appendString(&actions, kDefaultActionLabel);
        // Closing comes first in the expression so the container is closed even after a failed
        // append; ok keeps that earlier failure.
        ok = dbus_message_iter_close_container(&args, &actions) && ok;
    }
    // An empty a{sv} hints dictionary, opened and closed at once.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
    if (ok) {
        ok = dbus_message_iter_close_container(&args, &hints);
    }
    ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expireTimeout);
    // A partly built message is released and the caller gets null.
    if (!ok) {
        dbus_message_unref(message);
        return nullptr;
    }
    return message;
}

/**
 * The user's session bus: the one the session names, else the per-user bus in the runtime folder;
 * empty when there is none. Never a bus started on demand for the display, which would outlive
 * the program and serve no notification server.
 */
std::string sessionBusAddress()
{
    // A set, non-empty variable wins without any check that the bus is reachable.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
        return address;
    }
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    // An unset or relative runtime folder gives no address.
    if (!runtimeDir || *runtimeDir != '/') {
        return {};
    }
    const std::string socket = std::string(runtimeDir) + "/bus";
    struct stat info = {};
    // Only a socket named bus directly in the runtime folder counts; a missing path or a plain
    // file gives no address.
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
        return {};
    }
    // The path goes into an address: its special characters are escaped.
    char* escaped = dbus_address_escape_value(socket.c_str());
    // A null from escaping also gives an empty address.
    std::string address = escaped ? std::string("unix:path=") + escaped : std::string();
    dbus_free(escaped);
    return address;
}

/** Whether a GetCapabilities reply lists "body-markup". */
bool listsBodyMarkup(DBusMessage* reply)
{
    DBusMessageIter args;
    DBusMessageIter list;
    // An error reply, or a reply whose first argument is not a string array, counts as no markup.
    if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN || !dbus_message_iter_init(reply, &args)
        || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY
        || dbus_message_iter_get_element_type(&args) != DBUS_TYPE_STRING) {
        return false;
    }
    dbus_message_iter_recurse(&args, &list);
    // The loop ends at the array's end, where the argument type is no longer a string.
    while (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING) {
        const char* capability = nullptr;
        dbus_message_iter_get_basic(&list, &capability);
        if (std::strcmp(capability, "body-markup") == 0) {
            return true;
        }
        dbus_message_iter_next(&list);
    }
    return false;
}
} // namespace

/**
 * The state of the notifier's thread. Only that thread touches the connection and the toasts;
 * other threads only queue requests and wake it.
 */
class ToastNotifierDBus::Core
{
public:
    // eventfd gives -1 on failure; connect then refuses, so every toast fails with NoServer.
    explicit Core(std::string appName)
        : m_appName(std::move(appName))
        , m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        // Several notifiers, and the host's own bus users, may share the library.
        dbus_threads_init_default();
    }

    ~Core()
    {
        if (m_wakeFd >= 0) {
            close(m_wakeFd);
        }
    }

    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Called on any thread: the request is queued under m_mutex and the notifier's thread is woken
    // to take it.
    void post(ShowRequest request)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(std::move(request));
        }
        wake();
    }

    // run checks the flag at the start of each round, so requests still queued are dropped and
    // their handlers never told.
    void requestStop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        wake();
    }

    void run()
    {
        // Each round takes the queued requests, sends them, reads and dispatches bus traffic,
        // fails calls past their deadline, then sleeps until a wake, bus activity or the next
        // deadline.
        for (;;) {
            std::deque<ShowRequest> requests;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopping) {
                    break;
                }
                // Swapping under the lock and handling outside it lets post go on while Notify
                // calls are built and sent.
                requests.swap(m_requests);
            }
            for (ShowRequest& request : requests) {
                handle(std::move(request));
            }
            pump();
            expireDeadlines();
            waitForActivity();
        }
        // Nobody listens any more: the handlers are not told.
        disconnect(false);
    }

private:
    // Unknown: not asked on this connection or since the server changed; Asked: GetCapabilities in
    // flight, toasts wait in m_waiting; Known: m_bodyMarkup holds.
    enum class Capabilities
    {
        Unknown,
        Asked,
        Known,
    };

    // A Notify call awaiting its reply; after deadline it is cancelled and the handler fails with
    // NoReply.
    struct PendingCall
    {
        DBusPendingCall* call = nullptr;
        HandlerPtr handler;
        Clock::time_point deadline;
    };

    // server is the unique name that answered Notify; signals from any other sender are not
    // applied to this toast.
    struct ShownToast
    {
        std::string server;
        HandlerPtr handler;
    };

    void wake()
    {
        // eventfd adds 1 to its counter, so several wakes before one read in waitForActivity
        // collapse into a single wake.
        const std::uint64_t one = 1;
        // A full counter already wakes the thread.
        [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
    }

    void handle(ShowRequest request)
    {
        // Connecting is retried per request: while no bus is reachable, each toast fails on its
        // own.
        if (!m_connection && !connect()) {
            request.handler->onFailed("org.freedesktop.DBus.Error.NoServer");
            return;
        }
        // askCapabilities may go straight to Known when the call cannot be sent; the request then
        // goes out at once below.
        if (m_capabilities == Capabilities::Unknown) {
            askCapabilities();
        }
        if (m_capabilities == Capabilities::Asked) {
            m_waiting.push_back(std::move(request));
            return;
        }
        sendNotify(std::move(request));
    }

    bool connect()
    {
        // Without the wake fd the thread could not be woken, so no connection is made.
        if (m_wakeFd < 0) {
            return false;
        }
        const std::string address = sessionBusAddress();
        if (address.empty()) {
            return false;
        }
        DBusError error;
        dbus_error_init(&error);
        DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
        // dbus_bus_register says Hello to the bus; a private connection that fails it is closed
        // before its last reference goes.
        if (connection && !dbus_bus_register(connection, &error)) {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
            connection = nullptr;
        }
        dbus_error_free(&error);
        if (!connection) {
            return false;
        }
        // A lost bus fails the toasts; it must not end the host process.
        dbus_connection_set_exit_on_disconnect(connection, FALSE);
        // The filter sees every incoming message with this Core as its data; no free function is
        // given, since the Core outlives the connection.
        if (!dbus_connection_add_filter(connection, &Core::filterThunk, this, nullptr)) {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
            return false;
        }
        // Without an error argument these do not wait for the bus to answer.
        dbus_bus_add_match(connection, kSignalsRule, nullptr);
        dbus_bus_add_match(connection, kOwnerRule, nullptr);
        m_connection = connection;
        // A new connection may reach another server, so capabilities are asked again.
        m_capabilities = Capabilities::Unknown;
        return true;
    }

    /** Drops the subscription and the connection; with report, every toast not yet told fails. */
    void disconnect(bool report)
    {
        // Handlers are gathered first and told only once all state is cleared, so whatever they
        // start meets a notifier with no connection.
        std::vector<HandlerPtr> failed;
        for (PendingCall& pending : m_pending) {
            dbus_pending_call_cancel(pending.call);
            dbus_pending_call_unref(pending.call);
            failed.push_back(std::move(pending.handler));
        }
        m_pending.clear();
        if (m_capabilitiesCall) {
            dbus_pending_call_cancel(m_capabilitiesCall);
            dbus_pending_call_unref(m_capabilitiesCall);
            m_capabilitiesCall = nullptr;
        }
        for (ShowRequest& request : m_waiting) {
            failed.push_back(std::move(request.handler));
        }
        m_waiting.clear();
        for (auto& [id, toast] : m_shown) {
            failed.push_back(std::move(toast.handler));
        }
        m_shown.clear();
        m_capabilities = Capabilities::Unknown;
        if (m_connection) {
            // Removing a match talks to the bus, so it is skipped on a dead connection.
            if (dbus_connection_get_is_connected(m_connection)) {
                dbus_bus_remove_match(m_connection, kSignalsRule, nullptr);
                dbus_bus_remove_match(m_connection, kOwnerRule, nullptr);
            }
            dbus_connection_remove_filter(m_connection, &Core::filterThunk, this);
            dbus_connection_close(m_connection);
            dbus_connection_unref(m_connection);
            m_connection = nullptr;
        }
        // Cleared so the next connection's pump is not stopped by this loss.
        m_lost = false;
        if (report) {
            for (const HandlerPtr& handler : failed) {
                handler->onFailed("org.freedesktop.DBus.Error.Disconnected");
            }
        }
    }

    void askCapabilities()
    {
        DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, "GetCapabilities");
        // The local reference is dropped on return whether or not the send worked.
        const MessageRef message(call);
        DBusPendingCall* pending = nullptr;
        // If the call cannot be sent, the server is taken as plain text and toasts go out with
        // their body unescaped.
        if (!call || !dbus_connection_send_with_reply(m_connection, call, &pending, DBUS_TIMEOUT_INFINITE)
            || !pending) {
            m_capabilities = Capabilities::Known;
            m_bodyMarkup = false;
            return;
        }
        dbus_pending_call_set_notify(pending, &Core::capabilitiesThunk, this, nullptr);
        m_capabilitiesCall = pending;
        // The call itself waits forever; this deadline is enforced by expireDeadlines instead.
        m_capabilitiesDeadline = Clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
        m_capabilities = Capabilities::Asked;
    }

    // reply is null when the deadline passed; the server is then taken as plain text.
    void onCapabilities(DBusMessage* reply)
    {
        if (m_capabilitiesCall) {
            dbus_pending_call_unref(m_capabilitiesCall);
            m_capabilitiesCall = nullptr;
        }
        m_capabilities = Capabilities::Known;
        m_bodyMarkup = reply && listsBodyMarkup(reply);
        std::deque<ShowRequest> waiting;
        // The waiting toasts are taken out before sending, so m_waiting is empty while they go
        // out.
        waiting.swap(m_waiting);
        for (ShowRequest& request : waiting) {
            sendNotify(std::move(request));
        }
    }

    void sendNotify(ShowRequest request)
    {
        // With m_bodyMarkup set the body is escaped; otherwise it is sent as it stands.
        DBusMessage* call = notifyCall(m_appName, request.toast, m_bodyMarkup);
        const MessageRef message(call);
        DBusPendingCall* pending = nullptr;
        if (!call || !dbus_connection_send_with_reply(m_connection, call, &pending, DBUS_TIMEOUT_INFINITE)
            || !pending) {
            // Every failure to build or send the call is reported with the NoMemory name.
            request.handler->onFailed("org.freedesktop.DBus.Error.NoMemory");
            return;
        }
        dbus_pending_call_set_notify(pending, &Core::notifyReplyThunk, this, nullptr);
        m_pending.push_back(
            {pending, std::move(request.handler), Clock::now() + std::chrono::milliseconds(kReplyTimeoutMs)});
    }

    void onNotifyReply(DBusPendingCall* call)
    {
        // A call no longer in m_pending, cancelled by a deadline or a disconnect, is ignored.
        const auto it = std::find_if(
            m_pending.begin(), m_pending.end(), [call](const PendingCall& pending) { return pending.call == call; });
        if (it == m_pending.end()) {
            return;
        }
        HandlerPtr handler = std::move(it->handler);
        m_pending.erase(it);
        // MessageRef owns the stolen reply; the reference held in m_pending is dropped next.
        const MessageRef reply(dbus_pending_call_steal_reply(call));
        dbus_pending_call_unref(call);

        dbus_uint32_t serverId = 0;
        const char* server = reply.m ? dbus_message_get_sender(reply.m) : nullptr;
        // Success needs a method return with a sender and a uint32 first argument; anything else
        // fails the toast with the reply's error name, or InvalidArgs when it names none.
        if (reply.m && dbus_message_get_type(reply.m) == DBUS_MESSAGE_TYPE_METHOD_RETURN && server
            && dbus_message_get_args(reply.m, nullptr, DBUS_TYPE_UINT32, &serverId, DBUS_TYPE_INVALID)) {
            // A new id gets a fresh entry; a known id is taken over below.
            ShownToast& shown = m_shown[serverId];
            // A server that hands out an id again no longer shows the toast that had it.
            const HandlerPtr replaced = std::exchange(shown.handler, std::move(handler));
            shown.server = server;
            // The old handler is told after the entry already belongs to the new toast.
            if (replaced) {
                replaced->onDismissed("replaced");
            }
            return;
        }
        const char* error = reply.m ? dbus_message_get_error_name(reply.m) : nullptr;
        handler->onFailed(error ? error : "org.freedesktop.DBus.Error.InvalidArgs");
    }

    /** The toast server shown as id; null when it is not up. */
    std::optional<HandlerPtr> takeShown(const char* sender, std::uint32_t id)
    {
        const auto it = m_shown.find(id);
        // An unknown id, or a signal from another sender than the toast's server, leaves m_shown
        // as it is; a match is erased, so each toast reports one outcome.
        if (it == m_shown.end() || !sender || it->second.server != sender) {
            return std::nullopt;
        }
        HandlerPtr handler = std::move(it->second.handler);
        m_shown.erase(it);
        return handler;
    }

    DBusHandlerResult filter(DBusMessage* message)
    {
        // libdbus sends this local signal when the connection is lost.
        if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
            // The connection goes once dispatching is over, not from inside it.
            m_lost = true;
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        const char* sender = dbus_message_get_sender(message);
        dbus_uint32_t id = 0;
        if (dbus_message_is_signal(message, kInterface, "ActionInvoked")) {
            const char* action = nullptr;
            if (dbus_message_get_args(
                    message, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING, &action, DBUS_TYPE_INVALID)
                && std::strcmp(action, kDefaultAction) == 0) {
                if (const std::optional<HandlerPtr> handler = takeShown(sender, id)) {
                    (*handler)->onActivated(action);
                }
            }
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        if (dbus_message_is_signal(message, kInterface, "NotificationClosed")) {
            dbus_uint32_t reason = 0;
            if (dbus_message_get_args(
                    message, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_UINT32, &reason, DBUS_TYPE_INVALID)) {
                if (const std::optional<HandlerPtr> handler = takeShown(sender, id)) {
                    (*handler)->onDismissed(closeReason(reason));
                }
            }
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
            const char* name = nullptr;
            const char* oldOwner = nullptr;
            const char* newOwner = nullptr;
            if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner,
                    DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID)
                && std::strcmp(name, kService) == 0) {
                onServerChanged(oldOwner);
            }
            // Left as not handled either way, so any later filter still sees it.
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        }
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }

    /** The server that owned the name as oldOwner is gone: its toasts will never be heard of. */
    void onServerChanged(const char* oldOwner)
    {
        // Asked is left alone so the call in flight keeps its place; Known goes back to Unknown so
        // the next toast asks the new server.
        if (m_capabilities == Capabilities::Known) {
            m_capabilities = Capabilities::Unknown;
        }
        std::vector<HandlerPtr> failed;
        for (auto it = m_shown.begin(); it != m_shown.end();) {
            // When the name is newly taken, oldOwner is empty and matches no shown toast.
            if (it->second.server == oldOwner) {
                failed.push_back(std::move(it->second.handler));
                it = m_shown.erase(it);
            } else {
                ++it;
            }
        }
        // Handlers are told after the loop, once m_shown no longer holds them.
        for (const HandlerPtr& handler : failed) {
            handler->onFailed("org.freedesktop.DBus.Error.NameHasNoOwner");
        }
    }

    void pump()
    {
        if (!m_connection) {
            return;
        }
        // Timeout 0: reads what has arrived and writes what fits, without blocking.
        dbus_connection_read_write(m_connection, 0);
        // Dispatching runs the filter and the pending-call callbacks on this thread; it stops
        // early once the filter flags a loss.
        while (!m_lost && dbus_connection_dispatch(m_connection) == DBUS_DISPATCH_DATA_REMAINS) {
        }
        // Also catches a drop that came without the Disconnected signal; every outstanding toast
        // then fails.
        if (m_lost || !dbus_connection_get_is_connected(m_connection)) {
            disconnect(true);
        }
    }

    void expireDeadlines()
    {
        const Clock::time_point now = Clock::now();
        // After the cancel no reply callback comes, so onCapabilities(nullptr) releases the call
        // and sends the waiting toasts as plain text.
        if (m_capabilitiesCall && now >= m_capabilitiesDeadline) {
            dbus_pending_call_cancel(m_capabilitiesCall);
            onCapabilities(nullptr);
        }
        std::vector<HandlerPtr> failed;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            // A call whose deadline has passed is cancelled and released before its handler hears
            // NoReply.
            if (now >= it->deadline) {
                dbus_pending_call_cancel(it->call);
                dbus_pending_call_unref(it->call);
                failed.push_back(std::move(it->handler));
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
        for (const HandlerPtr& handler : failed) {
            handler->onFailed("org.freedesktop.DBus.Error.NoReply");
        }
    }

    void waitForActivity()
    {
        // Without a connection the second slot stays unused, as count stays 1.
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {-1, 0, 0}};
        nfds_t count = 1;
        int fd = -1;
        if (m_connection && dbus_connection_get_unix_fd(m_connection, &fd)) {
            // POLLOUT only while output is queued; otherwise poll would return at once every
            // round.
            const short writing = dbus_connection_has_messages_to_send(m_connection) ? POLLOUT : 0;
            fds[1] = {fd, static_cast<short>(POLLIN | writing), 0};
            count = 2;
        }
        int timeoutMs = -1;
        std::optional<Clock::time_point> next;
        for (const PendingCall& pending : m_pending) {
            // The nearest deadline among the Notify calls and the capabilities call bounds the
            // wait.
            next = next ? std::min(*next, pending.deadline) : pending.deadline;
        }
        if (m_capabilitiesCall) {
            next = next ? std::min(*next, m_capabilitiesDeadline) : m_capabilitiesDeadline;
        }
        if (next) {
            // Rounded up so the wait does not end a millisecond early: 2.3 ms left gives 3, a
            // passed deadline gives 0; with no deadline -1 waits for ever.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
            timeoutMs = static_cast<int>(std::max<decltype(left)>(0, left));
        }
        if (poll(fds, count, timeoutMs) < 0 && errno != EINTR) {
            // Nothing to wait on is usable; the next round still looks at the requests.
            return;
        }
        std::uint64_t wakes = 0;
        // The non-blocking read resets the counter; with nothing written it fails and is ignored.
        [[maybe_unused]] const ssize_t drained = read(m_wakeFd, &wakes, sizeof wakes);
    }

    static DBusHandlerResult filterThunk(DBusConnection* /*connection*/, DBusMessage* message, void* core)
    {
        return static_cast<Core*>(core)->filter(message);
    }

    static void notifyReplyThunk(DBusPendingCall* call, void* core)
    {
        static_cast<Core*>(core)->onNotifyReply(call);
    }

    static void capabilitiesThunk(DBusPendingCall* call, void* core)
    {
        auto* self = static_cast<Core*>(core);
        // Only the reply is released here; onCapabilities drops the pending call itself through
        // m_capabilitiesCall.
        const MessageRef reply(dbus_pending_call_steal_reply(call));
        self->onCapabilities(reply.m);
    }

    const std::string m_appName;
    // -1 when eventfd failed.
    const int m_wakeFd;

    // Guards m_requests and m_stopping, the only state other threads touch.
    std::mutex m_mutex;
    std::deque<ShowRequest> m_requests;
    bool m_stopping = false;

    // The notifier's thread only.
    DBusConnection* m_connection = nullptr;
    bool m_lost = false;
    Capabilities m_capabilities = Capabilities::Unknown;
    bool m_bodyMarkup = false;
    DBusPendingCall* m_capabilitiesCall = nullptr;
    Clock::time_point m_capabilitiesDeadline;
    std::deque<ShowRequest> m_waiting;
    std::vector<PendingCall> m_pending;
    // Keyed by the id the server returned from Notify.
    std::map<std::uint32_t, ShownToast> m_shown;
};

// Notifier and thread each hold the Core, which lives until both have let it go.
ToastNotifierDBus::ToastNotifierDBus(std::string appName)
    : m_core(std::make_shared<Core>(std::move(appName)))
{
    // The thread shares the state, so that a notifier dropped from inside a handler call can let
    // its thread finish on its own.
    m_thread = std::thread([core = m_core]() { core->run(); });
}

ToastNotifierDBus::~ToastNotifierDBus()
{
    stop();
}

void ToastNotifierDBus::show(const ToastNotification& toast, std::shared_ptr<WinToastNotificationEventsHandler> handler)
{
    m_core->post(ShowRequest {toast, std::move(handler)});
}

void ToastNotifierDBus::stop()
{
    // Nothing to do after an earlier stop, whether it joined or detached.
    if (!m_thread.joinable()) {
        return;
    }
    m_core->requestStop();
    // A thread cannot join itself; detached, it sees the stop flag when the handler call returns
    // and ends on its own, keeping the Core alive through its own reference.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
}
