// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>
#include <memory>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QVector>

#include "platform/AbstractRegisteredWindowMessages.h"
#include "platform/linux/XcbConnection.h"

/**
 * Window messages over X11: a message is a ClientMessage whose type is the atom interned from the
 * message's text, sent to every top-level window that carries the main-window mark (under a
 * reparenting window manager, the client windows inside the frames); the mark is a window property. Sends through a
 * connection of its own and receives through Qt's, in a native event filter. Main thread.
 */
class RegisteredWindowMessagesXcb : public AbstractRegisteredWindowMessages, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RegisteredWindowMessagesXcb)

public:
    ~RegisteredWindowMessagesXcb() override;

    /** Connects to displayName (empty: the DISPLAY variable); null when there is no such display. */
    static std::unique_ptr<RegisteredWindowMessagesXcb> open(const QByteArray& displayName = {});

    bool findMainWindow(const QString& title) override;
    bool broadcast(const QString& message) override;
    bool postToProcess(const QString& message, qint64 processId) override;
    bool markMainWindow(quintptr window) override;
    bool watch(quintptr window, const QString& message) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    struct Watch
    {
        xcb_window_t window = 0;
        xcb_atom_t type = 0;
        QString message;
    };

    explicit RegisteredWindowMessagesXcb(std::unique_ptr<XcbConnection> xcb);

    /** Posts message to the marked main windows that pass accepts. */
    bool post(const QString& message, const std::function<bool(xcb_window_t)>& accept);
    QVector<xcb_window_t> children(const QVector<xcb_window_t>& parents);
    QVector<xcb_window_t> topLevelWindows();
    bool isMarked(xcb_window_t window);
    QString title(xcb_window_t window);
    bool sync();

    std::unique_ptr<XcbConnection> m_xcb;
    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_markAtom = 0;
    xcb_atom_t m_netWmNameAtom = 0;
    xcb_atom_t m_utf8StringAtom = 0;
    xcb_atom_t m_netWmPidAtom = 0;
    QVector<Watch> m_watches;
    bool m_filterInstalled = false;
};
