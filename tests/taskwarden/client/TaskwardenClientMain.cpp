// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// A client of the task service at the shared socket path, to run as another user.
//
//   taskwarden_test_client PROGRAM ARGUMENT-TEXT WAIT(0|1)
// sends one create-process task and prints its result as "result <error> <exit code>"; exit code
// 0 when a result came, 1 otherwise.
//
//   taskwarden_test_client --text TEXT
// sends TEXT as one frame, as a task, and prints the result the same way.
//
//   taskwarden_test_client --flood COUNT PROGRAM AS-CLIENT-USER(0|1)
// sends COUNT waited-for create-process tasks for PROGRAM as fast as it can and never reads a
// reply. Prints "sent COUNT" once all are out, and "closed N" with the number of tasks sent when
// the service closed the connection; it ends only then, or when killed.
//
//   taskwarden_test_client --oversized COUNT
// connects COUNT times, one after the other, each time announcing a frame over the limit and
// waiting for the service to close the connection; prints "refused N" with how many it closed.

#include <cstdio>

#include <QCoreApplication>
#include <QThread>

#include "TaskwardenTestClient.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"

namespace
{
constexpr int kTasksPerWrite = 500;

int flood(TaskwardenTestClient& client, qint64 count, const QString& program, bool asClientUser)
{
    // A read buffer this small fills at once: the replies stay in the socket, unread.
    client.socket().setReadBufferSize(1);
    AdminTask task = makeCreateProcessTask(program, QString(), true);
    task.createProcess.asClientUser = asClientUser;
    QByteArray frames;
    for (int i = 0; i < kTasksPerWrite; ++i) {
        frames += taskFrame(task);
    }
    qint64 sent = 0;
    while (sent < count) {
        if (!client.sendRaw(frames)) {
            std::printf("closed %lld\n", static_cast<long long>(sent));
            return 0;
        }
        sent += kTasksPerWrite;
    }
    std::printf("sent %lld\n", static_cast<long long>(sent));
    std::fflush(stdout);
    // Empty frames ask for nothing; writing them finds out when the service has closed.
    while (client.sendRaw(QByteArray(4, '\0'))) {
        QThread::msleep(50);
    }
    std::printf("closed %lld\n", static_cast<long long>(sent));
    return 0;
}
/** Prints the result of the task just sent; 0 when one came. */
int printResult(TaskwardenTestClient& client, bool sent)
{
    AdminTaskResult result;
    if (!sent || !client.waitForResult(result)) {
        std::fprintf(stderr, "taskwarden_test_client: no result\n");
        return 1;
    }
    std::printf("result %s %d\n", result.error.empty() ? "-" : result.error.c_str(), result.createProcess.exitCode);
    return 0;
}

int announceOversizedFrames(int count)
{
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        TaskwardenTestClient client(adminTasksSocketPath());
        if (client.connectToServer() && client.sendRaw(QByteArray::fromHex("7FFFFFFF"))
            && client.waitForDisconnected()) {
            ++refused;
        }
    }
    std::printf("refused %d\n", refused);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    TaskwardenTestClient client(adminTasksSocketPath());
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("--flood")) {
        if (!client.connectToServer()) {
            std::fprintf(stderr, "taskwarden_test_client: cannot connect\n");
            return 1;
        }
        return flood(client, arguments.at(2).toLongLong(), arguments.at(3), arguments.at(4) == QLatin1String("1"));
    }
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--oversized")) {
        return announceOversizedFrames(arguments.at(2).toInt());
    }
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--text")) {
        return printResult(client, client.connectToServer() && client.sendText(arguments.at(2)));
    }
    if (arguments.size() != 4) {
        std::fprintf(stderr,
            "usage: taskwarden_test_client PROGRAM ARGUMENT-TEXT WAIT\n"
            "       taskwarden_test_client --text TEXT\n"
            "       taskwarden_test_client --flood COUNT PROGRAM AS-CLIENT-USER\n"
            "       taskwarden_test_client --oversized COUNT\n");
        return 2;
    }
    AdminTask task = makeCreateProcessTask(arguments.at(1), arguments.at(2), arguments.at(3) == QLatin1String("1"));
    return printResult(client, client.connectToServer() && client.sendTask(task));
}
