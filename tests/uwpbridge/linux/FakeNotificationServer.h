// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QObject>
#include <QStringList>
#include <QVariantMap>

/**
 * A desktop notification server on the test's private session bus, on a connection of its own:
 * records every Notify call and, when the test says so, clicks, closes or fails notifications,
 * hangs, or leaves the bus. Main thread.
 */
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeNotificationServer)

public:
    struct NotifyCall
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        /** The id the server answered with; 0 when it answered with an error. */
        uint id = 0;
    };

    explicit FakeNotificationServer(QObject* parent = nullptr);
    ~FakeNotificationServer() override;

    /** Takes the name org.freedesktop.Notifications; false when that fails. */
    bool start();
    /** Leaves the bus without closing any notification, as a crashed server does. */
    void stop();

    QList<NotifyCall> calls() const;
    void setCapabilities(const QStringList& capabilities);
    /** Answers the following Notify calls with an error. */
    void setFailNotify(bool fail);
    /** The next Notify call is answered with id. */
    void setNextId(uint id);

    /** The user clicks notification id, invoking action. */
    void invokeAction(uint id, const QString& action = QStringLiteral("default"));
    /** Notification id closes for reason (1 expired, 2 dismissed, 3 closed by a call). */
    void closeNotification(uint id, uint reason);

private:
    class Interface;
    friend class Interface;

    std::unique_ptr<Interface> m_interface;
    QString m_connectionName;
    QList<NotifyCall> m_calls;
    QStringList m_capabilities;
    bool m_failNotify = false;
    uint m_nextId = 100;
};
