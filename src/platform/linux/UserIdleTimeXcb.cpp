// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/UserIdleTimeXcb.h"

#include <xcb/screensaver.h>

#include "platform/linux/XcbConnection.h"

// Reports how long the X display has gone without user input. open connects, and builds the object
// only if the screen-saver extension is present; that object then owns the connection.
// idleMilliseconds asks the server again on each call, about the connection's root window.
UserIdleTimeXcb::UserIdleTimeXcb(std::unique_ptr<XcbConnection> connection)
    : m_connection(std::move(connection))
{
}

UserIdleTimeXcb::~UserIdleTimeXcb() = default;

std::unique_ptr<UserIdleTimeXcb> UserIdleTimeXcb::open(const QByteArray& displayName)
{
    std::unique_ptr<XcbConnection> connection = XcbConnection::open(displayName);
    if (!connection) {
        return nullptr;
    }
    // The extension data is looked up on the connection. When it is null or not present, returning
    // drops the connection with its unique_ptr.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection->get(), &xcb_screensaver_id);
    if (!extension || !extension->present) {
        return nullptr;
    }
    return std::unique_ptr<UserIdleTimeXcb>(new UserIdleTimeXcb(std::move(connection)));
}

std::optional<quint32> UserIdleTimeXcb::idleMilliseconds()
{
    xcb_connection_t* connection = m_connection->get();
    const auto reply = makeXcbReply(xcb_screensaver_query_info_reply(
        connection, xcb_screensaver_query_info(connection, m_connection->root()), nullptr));
    // No error cookie is kept, so any failure shows only as a null reply. It gives nullopt rather
    // than 0, which would read as fresh input.
    if (!reply) {
        return std::nullopt;
    }
    return reply->ms_since_user_input;
}

std::unique_ptr<AbstractUserIdleTime> AbstractUserIdleTime::create()
{
    return UserIdleTimeXcb::open();
}
