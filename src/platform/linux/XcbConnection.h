// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

#include <QByteArray>

/** A reply of the X server, freed as the protocol library asks. */
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

/** Wraps reply, which may be null, so that it is freed. */
template <typename Reply>
XcbReply<Reply> makeXcbReply(Reply* reply)
{
    return XcbReply<Reply>(reply, &std::free);
}

/** A connection of its own to an X display with its default screen's root window. One thread. */
class XcbConnection
{
public:
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;
    ~XcbConnection();

    /** Connects to displayName (empty: the DISPLAY variable); null when there is no such display. */
    static std::unique_ptr<XcbConnection> open(const QByteArray& displayName = {});

    xcb_connection_t* get() const;
    xcb_window_t root() const;
    /** The atom of name, made when the server does not know it yet; 0 on failure. */
    xcb_atom_t atom(const QByteArray& name) const;
    /** The raw value of property name of window when it has type; empty when absent or unreadable. */
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const;

private:
    XcbConnection(xcb_connection_t* connection, xcb_window_t root);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};
