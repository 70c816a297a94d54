// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/RegisteredWindowMessagesXcb.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include <QCoreApplication>
#include <QX11Info>

namespace
{
// Set on the program's main window only, so that a search by title skips the splash screen and
// Qt's hidden leader window, which carry the same title.
const QByteArray kMainWindowMark = QByteArrayLiteral("_BRENMARK_MAIN_WINDOW");
constexpr uint32_t kMarkValue = 1;
} // namespace

RegisteredWindowMessagesXcb::RegisteredWindowMessagesXcb(std::unique_ptr<XcbConnection> xcb)
    : m_xcb(std::move(xcb))
    , m_connection(m_xcb->get())
{
    m_markAtom = m_xcb->atom(kMainWindowMark);
    m_netWmNameAtom = m_xcb->atom(QByteArrayLiteral("_NET_WM_NAME"));
    m_utf8StringAtom = m_xcb->atom(QByteArrayLiteral("UTF8_STRING"));
    m_netWmPidAtom = m_xcb->atom(QByteArrayLiteral("_NET_WM_PID"));
}

RegisteredWindowMessagesXcb::~RegisteredWindowMessagesXcb()
{
    if (m_filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

std::unique_ptr<RegisteredWindowMessagesXcb> RegisteredWindowMessagesXcb::open(const QByteArray& displayName)
{
    std::unique_ptr<XcbConnection> xcb = XcbConnection::open(displayName);
    if (!xcb) {
        return nullptr;
    }
    return std::unique_ptr<RegisteredWindowMessagesXcb>(new RegisteredWindowMessagesXcb(std::move(xcb)));
}

bool RegisteredWindowMessagesXcb::findMainWindow(const QString& title)
{
    const QVector<xcb_window_t> windows = topLevelWindows();
    for (xcb_window_t window : windows) {
        if (!isMarked(window)) {
            continue;
        }
        if (this->title(window) == title) {
            return true;
        }
    }
    return false;
}

bool RegisteredWindowMessagesXcb::broadcast(const QString& message)
{
    return post(message, [](xcb_window_t) { return true; });
}

bool RegisteredWindowMessagesXcb::postToProcess(const QString& message, qint64 processId)
{
    if (processId <= 0 || processId > qint64(std::numeric_limits<uint32_t>::max()) || m_netWmPidAtom == XCB_ATOM_NONE) {
        return false;
    }
    // The toolkit of the program states its process on every window it makes; a window without
    // that statement is nobody's in particular, and gets nothing.
    const auto expected = static_cast<uint32_t>(processId);
    return post(message, [this, expected](xcb_window_t window) {
        const QByteArray value = m_xcb->property(window, m_netWmPidAtom, XCB_ATOM_CARDINAL);
        uint32_t stated = 0;
        if (value.size() != int(sizeof(stated))) {
            return false;
        }
        std::memcpy(&stated, value.constData(), sizeof(stated));
        return stated == expected;
    });
}

bool RegisteredWindowMessagesXcb::post(const QString& message, const std::function<bool(xcb_window_t)>& accept)
{
    const xcb_atom_t type = m_xcb->atom(message.toUtf8());
    if (type == XCB_ATOM_NONE) {
        return false;
    }
    const QVector<xcb_window_t> windows = topLevelWindows();
    for (xcb_window_t window : windows) {
        // Only a marked main window knows the message; any other program's toolkit would only
        // complain about a message it cannot place.
        if (!isMarked(window) || !accept(window)) {
            continue;
        }
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        // No event mask: the message goes to the client that made the window, as a post would.
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }
    // The sender usually ends right after this; the server must have taken every message by then.
    return sync();
}

bool RegisteredWindowMessagesXcb::markMainWindow(quintptr window)
{
    if (m_markAtom == XCB_ATOM_NONE) {
        return false;
    }
    // Qt's own connection made the window; on it the mark is set after the window exists.
    xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : m_connection;
    const auto nativeWindow = static_cast<xcb_window_t>(window);
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, nativeWindow, m_markAtom, XCB_ATOM_CARDINAL, 32, 1, &kMarkValue);
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(connection, 0, nativeWindow, m_markAtom, XCB_ATOM_CARDINAL, 0, 1);
    const auto reply = makeXcbReply(xcb_get_property_reply(connection, cookie, nullptr));
    return reply && reply->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(reply.get()) == 4;
}

bool RegisteredWindowMessagesXcb::watch(quintptr window, const QString& message)
{
    const xcb_atom_t type = m_xcb->atom(message.toUtf8());
    if (type == XCB_ATOM_NONE || !QCoreApplication::instance()) {
        return false;
    }
    m_watches.append({static_cast<xcb_window_t>(window), type, message});
    if (!m_filterInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    return true;
}

bool RegisteredWindowMessagesXcb::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit only says that another client sent the event, which a broadcast always is.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* clientMessage = reinterpret_cast<const xcb_client_message_event_t*>(event);
    for (const Watch& watched : qAsConst(m_watches)) {
        if (watched.window == clientMessage->window && watched.type == clientMessage->type) {
            emit messageReceived(watched.message);
            return true;
        }
    }
    return false;
}

QVector<xcb_window_t> RegisteredWindowMessagesXcb::children(const QVector<xcb_window_t>& parents)
{
    QVector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(parents.size());
    for (xcb_window_t parent : parents) {
        cookies.append(xcb_query_tree(m_connection, parent));
    }
    QVector<xcb_window_t> result;
    for (const xcb_query_tree_cookie_t& cookie : qAsConst(cookies)) {
        // A window that went away meanwhile simply has no children.
        const auto reply = makeXcbReply(xcb_query_tree_reply(m_connection, cookie, nullptr));
        if (!reply) {
            continue;
        }
        const xcb_window_t* windows = xcb_query_tree_children(reply.get());
        const int count = xcb_query_tree_children_length(reply.get());
        for (int i = 0; i < count; ++i) {
            result.append(windows[i]);
        }
    }
    return result;
}

QVector<xcb_window_t> RegisteredWindowMessagesXcb::topLevelWindows()
{
    // Without a window manager the programs' windows are the root's children; a reparenting
    // manager puts each into a frame of its own, one level further down.
    const QVector<xcb_window_t> rootChildren = children({m_xcb->root()});
    return rootChildren + children(rootChildren);
}

bool RegisteredWindowMessagesXcb::isMarked(xcb_window_t window)
{
    return !m_xcb->property(window, m_markAtom, XCB_ATOM_CARDINAL).isEmpty();
}

QString RegisteredWindowMessagesXcb::title(xcb_window_t window)
{
    const QByteArray netName = m_xcb->property(window, m_netWmNameAtom, m_utf8StringAtom);
    if (!netName.isEmpty()) {
        return QString::fromUtf8(netName);
    }
    return QString::fromLatin1(m_xcb->property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

bool RegisteredWindowMessagesXcb::sync()
{
    const auto reply
        = makeXcbReply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // Errors of requests to windows that went away meanwhile are of no interest here.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_connection)) {
        std::free(event);
    }
    return reply != nullptr && !xcb_connection_has_error(m_connection);
}

std::unique_ptr<AbstractRegisteredWindowMessages> AbstractRegisteredWindowMessages::create()
{
    return RegisteredWindowMessagesXcb::open();
}
