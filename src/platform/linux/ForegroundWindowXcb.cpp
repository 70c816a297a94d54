// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/ForegroundWindowXcb.h"

#include <cstring>
#include <xcb/randr.h>

#include <QList>

#include "platform/linux/XcbConnection.h"

// Looks up the three atoms once, so each later query compares plain ids. The RandR version reply
// also sets m_hasMonitors, which decides whether randrMonitors asks the server at all.
ForegroundWindowXcb::ForegroundWindowXcb(std::unique_ptr<XcbConnection> connection)
    : m_connection(std::move(connection))
{
    m_activeWindowAtom = m_connection->atom(QByteArrayLiteral("_NET_ACTIVE_WINDOW"));
    m_windowTypeAtom = m_connection->atom(QByteArrayLiteral("_NET_WM_WINDOW_TYPE"));
    m_desktopTypeAtom = m_connection->atom(QByteArrayLiteral("_NET_WM_WINDOW_TYPE_DESKTOP"));
    // Monitors came with RandR 1.5; older servers only have the screen as a whole.
    xcb_connection_t* c = m_connection->get();
    const auto version = makeXcbReply(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    // Version 2.0 counts through major_version > 1, and 1.4 gives false. No reply at all, as when
    // the server lacks RandR, also gives false.
    m_hasMonitors = version && (version->major_version > 1 || version->minor_version >= 5);
}

ForegroundWindowXcb::~ForegroundWindowXcb() = default;

std::unique_ptr<ForegroundWindowXcb> ForegroundWindowXcb::open(const QByteArray& displayName)
{
    std::unique_ptr<XcbConnection> connection = XcbConnection::open(displayName);
    if (!connection) {
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<ForegroundWindowXcb>(new ForegroundWindowXcb(std::move(connection)));
}

std::optional<AbstractForegroundWindow::Info> ForegroundWindowXcb::foregroundWindow()
{
    const QByteArray active = m_connection->property(m_connection->root(), m_activeWindowAtom, XCB_ATOM_WINDOW);
    xcb_window_t window = XCB_WINDOW_NONE;
    // A value too short for one window id, such as an empty one, means no foreground window.
    if (active.size() < static_cast<int>(sizeof window)) {
        return std::nullopt;
    }
    // Only the first id is used, in native byte order; any further bytes are ignored.
    std::memcpy(&window, active.constData(), sizeof window);
    // The root window is the desktop window of X; like no window at all it is nothing in front.
    if (window == XCB_WINDOW_NONE || window == m_connection->root()) {
        return std::nullopt;
    }
    // A window manager may leave the property naming a window that has gone since.
    const std::optional<QRect> geometry = windowGeometry(window);
    if (!geometry) {
        return std::nullopt;
    }
    Info info;
    info.geometry = *geometry;
    // These two lookups cannot void the result: a missing type reads as not the desktop, and a
    // missing WM_CLASS as an empty class.
    info.isDesktop = isDesktopWindow(window);
    info.className = className(window);
    return info;
}

// Falls back to the root window as one monitor when RandR gives none, whether it is too old, fails
// or lists zero monitors. The result is empty only if the root's geometry fails too.
QList<QRect> ForegroundWindowXcb::monitors()
{
    const QList<QRect> monitors = randrMonitors();
    if (!monitors.isEmpty()) {
        return monitors;
    }
    const std::optional<QRect> screen = windowGeometry(m_connection->root());
    return screen ? QList<QRect> {*screen} : QList<QRect>();
}

QList<QRect> ForegroundWindowXcb::randrMonitors()
{
    QList<QRect> result;
    if (!m_hasMonitors) {
        return result;
    }
    xcb_connection_t* connection = m_connection->get();
    const auto reply = makeXcbReply(
        xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, m_connection->root(), 1), nullptr));
    if (!reply) {
        return result;
    }
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        result << QRect(it.data->x, it.data->y, it.data->width, it.data->height);
    }
    return result;
}

std::optional<QRect> ForegroundWindowXcb::windowGeometry(xcb_window_t window)
{
    xcb_connection_t* connection = m_connection->get();
    const auto geometry
        = makeXcbReply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry) {
        return std::nullopt;
    }
    // A window manager's frame makes the window's own position relative to the frame.
    const auto onDesktop = makeXcbReply(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, m_connection->root(), 0, 0), nullptr));
    if (!onDesktop) {
        return std::nullopt;
    }
    // Position comes from translating the window's origin to root coordinates, and size from
    // get_geometry. A window at 10,20 inside a frame at 100,50 comes out at 110,70.
    return QRect(onDesktop->dst_x, onDesktop->dst_y, geometry->width, geometry->height);
}

bool ForegroundWindowXcb::isDesktopWindow(xcb_window_t window)
{
    const QByteArray types = m_connection->property(window, m_windowTypeAtom, XCB_ATOM_ATOM);
    // Steps one atom (4 bytes) at a time, and a trailing partial atom is skipped: 9 bytes are read
    // at offsets 0 and 4 only.
    for (int offset = 0; offset + static_cast<int>(sizeof(xcb_atom_t)) <= types.size();
         offset += static_cast<int>(sizeof(xcb_atom_t))) {
        xcb_atom_t type = XCB_ATOM_NONE;
        std::memcpy(&type, types.constData() + offset, sizeof type);
        if (type == m_desktopTypeAtom) {
            return true;
        }
    }
    return false;
}

QString ForegroundWindowXcb::className(xcb_window_t window)
{
    // WM_CLASS holds the instance name and then the class name, each ended by a zero byte.
    const QList<QByteArray> parts = m_connection->property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    // "xterm\0XTerm\0" splits into "xterm", "XTerm" and "", giving "XTerm". A value with no zero
    // byte gives one part, so an empty string.
    return parts.size() >= 2 ? QString::fromLocal8Bit(parts.at(1)) : QString();
}

std::unique_ptr<AbstractForegroundWindow> AbstractForegroundWindow::create()
{
    // Uses the default display, from DISPLAY; null when no connection can be made.
    return ForegroundWindowXcb::open();
}
