// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/linux/EngineLoopbackPeer.h"

#include <unistd.h>

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QtEndian>

namespace
{
/** An address and port as the IPv4 socket table spells them: "0100007F:0FA1". */
QByteArray tableEndpoint(const QHostAddress& address, quint16 port)
{
    bool ipv4 = false;
    const quint32 value = address.toIPv4Address(&ipv4);
    if (!ipv4) {
        return QByteArray();
    }
    // The table prints the address as the number it is in memory, which is network order.
    const quint32 stored = qToBigEndian(value);
    return QByteArray::number(stored, 16).rightJustified(8, '0').toUpper() + ':'
        + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}
} // namespace

bool EngineLoopbackPeer::isOwnUser(const QTcpSocket& connection)
{
    // The other end of this connection is a socket whose local end is our peer and whose remote
    // end is us; its line names the user who made it.
    const QByteArray theirs = tableEndpoint(connection.peerAddress(), connection.peerPort());
    const QByteArray ours = tableEndpoint(connection.localAddress(), connection.localPort());
    if (theirs.isEmpty() || ours.isEmpty()) {
        return false;
    }
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) {
        return false;
    }
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
        if (fields.size() > 7 && fields.at(1) == theirs && fields.at(2) == ours) {
            bool ok = false;
            const uint uid = fields.at(7).toUInt(&ok);
            return ok && uid == ::geteuid();
        }
    }
    return false;
}
