// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/ForegroundWindowXcb.h"

#include <cstring>

#include <QList>

#include "platform/linux/XcbConnection.h"

ForegroundWindowXcb::ForegroundWindowXcb(std::unique_ptr<XcbConnection> connection)
    : m_connection(std::move(connection))
{
    m_activeWindowAtom = m_connection->atom(QByteArrayLiteral("_NET_ACTIVE_WINDOW"));
    m_windowTypeAtom = m_connection->atom(QByteArrayLiteral("_NET_WM_WINDOW_TYPE"));
    m_desktopTypeAtom = m_connection->atom(QByteArrayLiteral("_NET_WM_WINDOW_TYPE_DESKTOP"));
}

ForegroundWindowXcb::~ForegroundWindowXcb() = default;

std::unique_ptr<ForegroundWindowXcb> ForegroundWindowXcb::open(const QByteArray& displayName)
{
    std::unique_ptr<XcbConnection> connection = XcbConnection::open(displayName);
    if (!connection) {
        return nullptr;
    }
    return std::unique_ptr<ForegroundWindowXcb>(new ForegroundWindowXcb(std::move(connection)));
}

std::optional<AbstractForegroundWindow::Info> ForegroundWindowXcb::foregroundWindow()
{
    const QByteArray active = m_connection->property(m_connection->root(), m_activeWindowAtom, XCB_ATOM_WINDOW);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (active.size() < static_cast<int>(sizeof window)) {
        return std::nullopt;
    }
    std::memcpy(&window, active.constData(), sizeof window);
    // The root window is the desktop window of X; like no window at all it is nothing in front.
    if (window == XCB_WINDOW_NONE || window == m_connection->root()) {
        return std::nullopt;
    }
    // A window manager may leave the property naming a window that has gone since.
    const std::optional<QSize> size = windowSize(window);
    if (!size) {
        return std::nullopt;
    }
    Info info;
    info.size = *size;
    info.isDesktop = isDesktopWindow(window);
    info.className = className(window);
    return info;
}

QSize ForegroundWindowXcb::screenSize()
{
    return windowSize(m_connection->root()).value_or(QSize());
}

std::optional<QSize> ForegroundWindowXcb::windowSize(xcb_window_t window)
{
    xcb_connection_t* connection = m_connection->get();
    const auto reply = makeXcbReply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    return QSize(reply->width, reply->height);
}

bool ForegroundWindowXcb::isDesktopWindow(xcb_window_t window)
{
    const QByteArray types = m_connection->property(window, m_windowTypeAtom, XCB_ATOM_ATOM);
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
    return parts.size() >= 2 ? QString::fromLocal8Bit(parts.at(1)) : QString();
}

std::unique_ptr<AbstractForegroundWindow> AbstractForegroundWindow::create()
{
    return ForegroundWindowXcb::open();
}
