// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <xcb/xcb.h>

#include <QByteArray>

#include "platform/AbstractForegroundWindow.h"

class XcbConnection;

/**
 * The foreground window of an X desktop: the window manager's _NET_ACTIVE_WINDOW, where it is,
 * its WM_CLASS class and whether its type is the desktop's; the monitors are RandR's, or the root
 * window where the server tells none.
 */
class ForegroundWindowXcb : public AbstractForegroundWindow
{
public:
    ~ForegroundWindowXcb() override;

    /** Connects to displayName (empty: DISPLAY); null when there is no such display. */
    static std::unique_ptr<ForegroundWindowXcb> open(const QByteArray& displayName = {});

    std::optional<Info> foregroundWindow() override;
    QList<QRect> monitors() override;

private:
    explicit ForegroundWindowXcb(std::unique_ptr<XcbConnection> connection);

    std::optional<QRect> windowGeometry(xcb_window_t window);
    QList<QRect> randrMonitors();
    bool isDesktopWindow(xcb_window_t window);
    QString className(xcb_window_t window);

    std::unique_ptr<XcbConnection> m_connection;
    xcb_atom_t m_activeWindowAtom = 0;
    xcb_atom_t m_windowTypeAtom = 0;
    xcb_atom_t m_desktopTypeAtom = 0;
    bool m_hasMonitors = false;
};
