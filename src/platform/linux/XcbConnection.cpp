// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/XcbConnection.h"

namespace
{
// Far more than any property read here (a window id, a few atoms, a class name) needs.
constexpr uint32_t kMaxPropertyLongs = 4096;
} // namespace

// Owns one xcb connection and the root window of the screen it was opened for. open connects,
// steps to the chosen screen and only then builds the object; the destructor disconnects. atom and
// property each send one request and block for its reply, which makeXcbReply frees.
XcbConnection::XcbConnection(xcb_connection_t* connection, xcb_window_t root)
    : m_connection(connection)
    , m_root(root)
{
}

XcbConnection::~XcbConnection()
{
    xcb_disconnect(m_connection);
}

std::unique_ptr<XcbConnection> XcbConnection::open(const QByteArray& displayName)
{
    int screenNumber = 0;
    xcb_connection_t* connection
        = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    // xcb_connect returns a connection object even when it fails, so the error is checked here and
    // that object is still disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // For example, screenNumber 1 steps once past screen 0; a number beyond the list leaves rem at
    // 0, which fails below.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem <= 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<XcbConnection>(new XcbConnection(connection, screens.data->root));
}

xcb_connection_t* XcbConnection::get() const
{
    return m_connection;
}

xcb_window_t XcbConnection::root() const
{
    return m_root;
}

xcb_atom_t XcbConnection::atom(const QByteArray& name) const
{
    const auto reply = makeXcbReply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    if (!reply) {
        return XCB_ATOM_NONE;
    }
    return reply->atom;
}

QByteArray XcbConnection::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
{
    const auto reply = makeXcbReply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, kMaxPropertyLongs), nullptr));
    // When the requested type differs from the stored one, the server answers with no value, so
    // that case gives an empty result.
    if (!reply || reply->type != type) {
        return {};
    }
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}
