// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/linux/FakeNotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>

namespace
{
// The service name that start claims on the server's own connection; kPath and kInterface address
// the exported object and every signal the server emits.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// Counts start calls in the process so that each start gets a connection name of its own, ending
// in -1, -2 and so on. It is never decremented, so a server that is stopped and started again
// connects under a fresh name.
int g_connections = 0;
} // namespace

/** The object the server exports; its slots are the interface's methods. */
class FakeNotificationServer::Interface : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Interface)
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit Interface(FakeNotificationServer& server)
        : m_server(server)
    {
    }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        // The id field stays 0 here and is filled in only on the success path below.
        NotifyCall call {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, 0};
        // A refused call is still recorded, with id 0. m_nextId is not advanced, so the next
        // successful Notify gets the id it would have had anyway.
        if (m_server.m_failNotify) {
            m_server.m_calls << call;
            // sendErrorReply through QDBusContext makes the caller receive a D-Bus error, and Qt
            // then ignores the slot's return value.
            sendErrorReply(QStringLiteral("org.freedesktop.Notifications.Error.Refused"), QStringLiteral("refused"));
            return 0;
        }
        // The counter is incremented before use. With the default m_nextId of 100 the first id is
        // 101, and after setNextId(7) the next id is 7.
        call.id = ++m_server.m_nextId;
        m_server.m_calls << call;
        return call.id;
    }

    QStringList GetCapabilities()
    {
        return m_server.m_capabilities;
    }

    void CloseNotification(uint id)
    {
        // Reason 3 means closed by a call. The NotificationClosed signal goes out at once, before
        // the method returns.
        m_server.closeNotification(id, 3);
    }

    // QtDBus turns the non-const reference parameters into extra output arguments. The returned
    // string becomes the first output value, and vendor, version and spec version follow it.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("Brenmark tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }

private:
    FakeNotificationServer& m_server;
};

FakeNotificationServer::FakeNotificationServer(QObject* parent)
    : QObject(parent)
    , m_interface(std::make_unique<Interface>(*this))
    , m_capabilities({QStringLiteral("actions"), QStringLiteral("body")})
{
}

FakeNotificationServer::~FakeNotificationServer()
{
    stop();
}

bool FakeNotificationServer::start()
{
    m_connectionName = QStringLiteral("fake-notification-server-%1").arg(++g_connections);
    // A named connection separate from the default session connection, so a client in the same
    // process sees this server as another peer on the bus.
    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    // The object is registered before the name, so by the time the name appears on the bus the
    // object already answers. On failure m_connectionName stays set, so stop still disconnects.
    return connection.isConnected()
        && connection.registerObject(kPath, m_interface.get(), QDBusConnection::ExportAllSlots)
        && connection.registerService(kService);
}

void FakeNotificationServer::stop()
{
    // Makes stop a no-op before start and on a second call, which the destructor relies on.
    if (m_connectionName.isEmpty()) {
        return;
    }
    // Dropping the connection releases the service name without sending NotificationClosed for
    // open notifications.
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
}

QList<FakeNotificationServer::NotifyCall> FakeNotificationServer::calls() const
{
    return m_calls;
}

void FakeNotificationServer::setCapabilities(const QStringList& capabilities)
{
    m_capabilities = capabilities;
}

void FakeNotificationServer::setFailNotify(bool fail)
{
    m_failNotify = fail;
}

void FakeNotificationServer::setNextId(uint id)
{
    // Stores one less than the requested id because Notify increments m_nextId before using it.
    m_nextId = id - 1;
}

void FakeNotificationServer::invokeAction(uint id, const QString& action)
{
    // Sent on the server's named connection, so it reaches the bus only between start and stop.
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
    signal << id << action;
    QDBusConnection(m_connectionName).send(signal);
}

void FakeNotificationServer::closeNotification(uint id, uint reason)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
    signal << id << reason;
    // Emitted by closeNotification for the reason the test gives, and by CloseNotification with
    // reason 3.
    QDBusConnection(m_connectionName).send(signal);
}

#include "FakeNotificationServer.moc"
