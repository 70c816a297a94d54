// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// A stand-in for the task service that speaks its real wire format, for tests of the launchers:
//   fake_task_server SOCKET LOG MODE [PARAM]
// It notes each task it reads in LOG ("task <exe> <args>") and then, by MODE:
//   run            runs the program, waits for it and answers with its exit code
//   error WORD     answers with the error WORD, running nothing
//   late MS        answers success after MS milliseconds, notes "late-sent" once it tried
//   close          closes the connection without an answer
//   close-at-once  closes each connection as soon as it is accepted, reading nothing
// It prints "ready" once it listens.

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTaskResult.h"
#include "kescl/admintasks/TasksProcessorLocalServerConnection.h"
#include "kescl/serialization/kesJson2Serialization.h"
#include "taskwarden/CommandLineArguments.h"

namespace
{

void note(const QString& log, const QString& line)
{
    QFile file(log);
    if (file.open(QIODevice::Append)) {
        file.write((line + QLatin1Char('\n')).toUtf8());
    }
}

void answer(TasksProcessorLocalServerConnection* connection, QLocalSocket* socket, const AdminTaskResult& result)
{
    AdminTaskResult copy = result;
    connection->sendMessage(QString::fromStdString(serializeToJsonText(copy, 0)));
    socket->flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        return 64;
    }
    const QString socketPath = args.at(1);
    const QString log = args.at(2);
    const QString mode = args.at(3);
    const QString param = args.value(4);

    QLocalServer server;
    QLocalServer::removeServer(socketPath);
    if (!server.listen(socketPath)) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(socketPath));
        return 1;
    }
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (mode == QLatin1String("close-at-once")) {
                note(log, QStringLiteral("accepted"));
                socket->abort();
                continue;
            }
            auto* connection = new TasksProcessorLocalServerConnection(socket, socket);
            QObject::connect(
                connection, &TasksProcessorLocalServerConnection::messageReceived, socket, [=](const QString& message) {
                    AdminTask task;
                    if (!deserializeFromJsonText(task, message.toStdString(), 0)) {
                        note(log, QStringLiteral("unreadable"));
                        return;
                    }
                    note(log,
                        QStringLiteral("task %1 %2")
                            .arg(QString::fromStdString(task.createProcess.exe),
                                QString::fromStdString(task.createProcess.args)));
                    AdminTaskResult result;
                    result.type = task.type;
                    result.id = task.id;
                    if (mode == QLatin1String("run")) {
                        QProcess process;
                        process.setProcessChannelMode(QProcess::ForwardedChannels);
                        process.start(QString::fromStdString(task.createProcess.exe),
                            splitCommandLine(QString::fromStdString(task.createProcess.args)));
                        process.waitForFinished(-1);
                        result.createProcess.exitCode = process.exitCode();
                        answer(connection, socket, result);
                    } else if (mode == QLatin1String("error")) {
                        result.error = param.toStdString();
                        answer(connection, socket, result);
                    } else if (mode == QLatin1String("late")) {
                        QPointer<QLocalSocket> alive(socket);
                        QTimer::singleShot(param.toInt(), [=] {
                            if (alive) {
                                answer(connection, alive, result);
                            }
                            note(log, QStringLiteral("late-sent"));
                        });
                    } else if (mode == QLatin1String("close")) {
                        socket->abort();
                    }
                });
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
