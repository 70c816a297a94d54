// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/TasksProcessorLocalServer.h"

#include <cstring>

#include <QLocalSocket>

#include "kescl/admintasks/TasksProcessorLocalServerConnection.h"
#include "taskwarden/linux/DescriptorLimit.h"
#include "taskwarden/linux/PeerCredentials.h"

namespace
{
/** Whom a log line about the listener itself is counted against: no user has this id. */
constexpr quint32 kNoUser = 0xFFFFFFFFu;
} // namespace

// The limit is read once: a quarter of the descriptors, held between 8 and 1024. A limit of 1024
// gives 256, a limit of 16 gives 8, and a limit of a million gives 1024.
TasksProcessorLocalServer::TasksProcessorLocalServer(const QString& serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(serverName)
    , m_maxConnections(static_cast<int>(
          qBound<qint64>(kMinConnectionsOverall, DescriptorLimit::current() / 4, kMaxConnectionsOverall)))
{
    // Signals carry connection ids across queued connections and into tests' spies.
    qRegisterMetaType<connection_id>("TasksProcessorLocalServer::connection_id");
    connect(&m_listener, &LocalSocketListener::newConnection, this, &TasksProcessorLocalServer::onNewConnection);
    connect(&m_listener, &LocalSocketListener::acceptFailed, this, [this](int error) {
        // Failures to accept are counted against kNoUser, so a listener that keeps failing is held
        // to the same log limit as one user.
        if (m_logLimit.allow(kNoUser)) {
            qWarning("taskwarden: cannot accept a connection (%s), trying again", std::strerror(error));
        }
    });
    // Counts of left-out lines come out even when their user went quiet.
    m_logIntervals.setInterval(static_cast<int>(UserLogLimit::kIntervalMs));
    // Ends each log interval on a timer, not only when a user logs again.
    connect(&m_logIntervals, &QTimer::timeout, this, [this] { m_logLimit.endIntervals(); });
    m_logIntervals.start();
}

TasksProcessorLocalServer::~TasksProcessorLocalServer()
{
    // Connections are children; their sockets go with them without reporting back here.
    for (const Connection& open : qAsConst(m_connections)) {
        // Cut off here because the children are destroyed after this object's hashes are gone, and
        // onConnectionClosed must not run on them then.
        open.connection->disconnect(this);
    }
}

bool TasksProcessorLocalServer::hasConnections() const
{
    return !m_connections.isEmpty();
}

bool TasksProcessorLocalServer::isListening() const
{
    return m_listener.isListening();
}

int TasksProcessorLocalServer::maxConnections() const
{
    return m_maxConnections;
}

bool TasksProcessorLocalServer::peerUid(connection_id id, quint32& uid) const
{
    const auto found = m_connections.constFind(id);
    if (found == m_connections.constEnd()) {
        return false;
    }
    // The uid is written only for an open connection; on false it is left as the caller had it.
    uid = found->uid;
    return true;
}

bool TasksProcessorLocalServer::mayLog(quint32 uid)
{
    return m_logLimit.allow(uid);
}

void TasksProcessorLocalServer::start()
{
    // Calling start again while listening does nothing; a failed listen is only logged and leaves
    // the server not listening.
    if (!m_listener.isListening() && !m_listener.listen(m_serverName)) {
        qWarning("taskwarden: cannot listen on %s: %s", qUtf8Printable(m_serverName),
            qUtf8Printable(m_listener.errorString()));
    }
}

void TasksProcessorLocalServer::stop()
{
    m_listener.close();
}

void TasksProcessorLocalServer::sendMessage(connection_id id, const QString& message)
{
    const auto found = m_connections.constFind(id);
    if (found == m_connections.constEnd()) {
        return;
    }
    // Copied out of the hash: aborting the socket below may close the connection and remove its
    // entry before this method returns.
    const Connection open = found.value();
    open.connection->sendMessage(message);
    // Read after this message was queued, so what is still buffered counts this message too.
    const qint64 unsent = open.socket->bytesToWrite();
    if (unsent > kMaxUnsentBytes) {
        if (m_logLimit.allow(open.uid)) {
            qWarning("taskwarden: uid %u, connection %u closed: %lld bytes of replies left unread", open.uid, id,
                static_cast<long long>(unsent));
        }
        // Drops what is buffered; the connection then closes as any other does.
        open.socket->abort();
    }
}

void TasksProcessorLocalServer::onNewConnection(qintptr descriptor)
{
    auto* socket = new QLocalSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        // Not taken over, so still ours: kept, it would be one descriptor fewer for good.
        LocalSocketListener::closeDescriptor(descriptor);
        return;
    }
    const PeerCredentials peer = PeerCredentials::of(descriptor);
    const char* refusal = nullptr;
    // The user's own limit is checked before the overall one, so the log line names the limit that
    // user reached.
    if (!peer.valid) {
        refusal = "unknown peer";
    } else if (connectionsOf(peer.uid) >= kMaxConnectionsPerUser) {
        refusal = "too many open connections";
    } else if (m_connections.size() >= m_maxConnections) {
        refusal = "too many open connections of all users";
    }
    if (refusal) {
        // A peer of unknown identity is logged under kNoUser, so it shares one log limit with the
        // listener.
        if (m_logLimit.allow(peer.valid ? peer.uid : kNoUser)) {
            qWarning("taskwarden: connection of uid %u refused: %s", peer.uid, refusal);
        }
        // The socket has no parent yet, so it must be deleted here; deleteLater keeps it alive
        // until the event loop next runs.
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Ids start at 1 and only count up, so an id that has closed is never given to a later
    // connection in the same run.
    const connection_id id = m_nextId++;
    // Parented to this server, so any socket still open goes when the server goes.
    socket->setParent(this);
    auto* connection = new TasksProcessorLocalServerConnection(socket, this);
    connect(connection, &TasksProcessorLocalServerConnection::messageReceived, this,
        &TasksProcessorLocalServer::onConnectionMessageReceived);
    connect(connection, &TasksProcessorLocalServerConnection::connectionClosed, this,
        &TasksProcessorLocalServer::onConnectionClosed);
    // Each connection may end this way, and a user may connect again and again: logged within bounds.
    connect(connection, &TasksProcessorLocalServerConnection::frameRefused, this,
        [this, id, uid = peer.uid](quint32 length) {
            if (m_logLimit.allow(uid)) {
                qWarning("taskwarden: uid %u, connection %u closed: a frame of %u bytes exceeds the limit of %u bytes",
                    uid, id, length, TasksProcessorLocalServerConnection::kMaxMessageSize);
            }
        });
    // Kept in two hashes: one by id, for sendMessage and peerUid, and one by connection object, to
    // map sender() back to its id.
    m_connections.insert(id, Connection {connection, socket, peer.uid});
    m_ids.insert(connection, id);
    emit newConnection(id);
    // Reported only when the count goes from none to one.
    if (m_connections.size() == 1) {
        emit hasConnectionsChanged(true);
    }
    // Data may have come with the connection, before anyone listened for it.
    if (socket->bytesAvailable() > 0) {
        connection->onSocketReadyRead();
    }
}

void TasksProcessorLocalServer::onConnectionClosed()
{
    auto* connection = qobject_cast<TasksProcessorLocalServerConnection*>(sender());
    const auto found = m_ids.find(connection);
    // A call that does not come from a known connection, or comes from one already closed, is
    // ignored.
    if (found == m_ids.end()) {
        return;
    }
    const connection_id id = found.value();
    m_ids.erase(found);
    const Connection closed = m_connections.take(id);
    // The connection sends nothing more to this server once it is closing.
    connection->disconnect(this);
    // Both are deleted later, because this slot is running inside the connection's own signal.
    closed.socket->deleteLater();
    connection->deleteLater();
    emit connectionClosed(id);
    if (m_connections.isEmpty()) {
        // Reported only when the last connection goes.
        emit hasConnectionsChanged(false);
    }
}

void TasksProcessorLocalServer::onConnectionMessageReceived(const QString& message)
{
    auto* connection = qobject_cast<TasksProcessorLocalServerConnection*>(sender());
    const auto found = m_ids.constFind(connection);
    if (found != m_ids.constEnd()) {
        emit messageReceived(found.value(), message);
    }
}

int TasksProcessorLocalServer::connectionsOf(quint32 uid) const
{
    int count = 0;
    // A plain count over every open connection; the loop is bounded by maxConnections.
    for (const Connection& open : m_connections) {
        count += open.uid == uid ? 1 : 0;
    }
    return count;
}
