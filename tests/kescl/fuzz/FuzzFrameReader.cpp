// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/TasksProcessorLocalServerConnection.h"
#include "kescl/serialization/kesJson2Serialization.h"

// The first input byte chooses how the rest is cut into pieces; the pieces travel one by one over
// a real local socket into a connection, and each delivered message is read as a task, as the
// task service does.

namespace
{

constexpr int kWaitMsecs = 2000;

// Made once and kept for the whole run.
QCoreApplication* application = nullptr;
QTemporaryDir* socketDir = nullptr;
QLocalServer* server = nullptr;

// The messages a correct reader can deliver from the whole byte stream, in order.
QStringList expectedMessages(const QByteArray& bytes)
{
    QStringList messages;
    int offset = 0;
    while (bytes.size() - offset >= 4) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + offset);
        if (length > TasksProcessorLocalServerConnection::kMaxMessageSize || bytes.size() - offset - 4 < int(length)) {
            break;
        }
        if (length > 0) {
            messages << QString::fromUtf8(bytes.constData() + offset + 4, int(length));
        }
        offset += 4 + int(length);
    }
    return messages;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    application = new QCoreApplication(*argc, *argv);
    socketDir = new QTemporaryDir();
    server = new QLocalServer();
    if (!socketDir->isValid() || !server->listen(socketDir->filePath(QStringLiteral("fuzz.sock")))) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));

    QLocalSocket client;
    client.connectToServer(server->fullServerName());
    if (!client.waitForConnected(kWaitMsecs) || !server->waitForNewConnection(kWaitMsecs)) {
        std::abort();
    }
    QLocalSocket* socket = server->nextPendingConnection();
    QStringList messages;
    {
        TasksProcessorLocalServerConnection connection(socket);
        QObject::connect(
            &connection, &TasksProcessorLocalServerConnection::messageReceived, [&messages](const QString& message) {
                messages << message;
                AdminTask task;
                deserializeFromJsonText(task, message.toStdString());
            });
        quint32 cut = data[0];
        for (int offset = 0; offset < bytes.size() && socket->state() == QLocalSocket::ConnectedState;) {
            cut = cut * 1103515245u + 12345u;
            const int piece = 1 + int((cut >> 16) % 64);
            client.write(bytes.mid(offset, piece));
            offset += piece;
            if (!client.waitForBytesWritten(kWaitMsecs) || !socket->waitForReadyRead(kWaitMsecs)) {
                break;
            }
        }
    }
    delete socket;

    // Delivery may lag behind (an empty frame ends a pass), but never invents or reorders.
    const QStringList expected = expectedMessages(bytes);
    if (messages.size() > expected.size() || expected.mid(0, messages.size()) != messages) {
        std::fprintf(
            stderr, "delivered %d messages, expected a prefix of %d\n", int(messages.size()), int(expected.size()));
        for (const auto& message : messages) {
            std::fprintf(stderr, "delivered: %s\n", message.toUtf8().toHex().constData());
        }
        for (const auto& message : expected) {
            std::fprintf(stderr, "expected:  %s\n", message.toUtf8().toHex().constData());
        }
        std::abort();
    }
    return 0;
}
