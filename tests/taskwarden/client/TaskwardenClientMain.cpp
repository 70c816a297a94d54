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
//   taskwarden_test_client --many COUNT PROGRAM ARGUMENT-TEXT WAIT(0|1)
// sends COUNT create-process tasks at once, reads their results and prints how many carried each
// error, as "errors <error>:<n> ..." with "-" for none; exit code 0 when every result came.
//
//   taskwarden_test_client --updates COUNT PROGRAM ARGUMENT-TEXT
// sends COUNT waited-for update tasks that ask for a restart, each after the result of the one
// before, and prints the count of errors as --many does.
//
//   taskwarden_test_client --stream COUNT IN-FLIGHT create|update ARGUMENT-TEXT PROGRAM...
// sends COUNT waited-for tasks of the type, create-process or update, keeping IN-FLIGHT of them
// unanswered at any time, for the PROGRAMs in turn, and prints the count of errors as --many does.
//
//   taskwarden_test_client --hold COUNT
// opens COUNT connections, prints "held N" with how many stayed open a moment later, and keeps
// them until its standard input closes.
//
//   taskwarden_test_client --oversized COUNT
// connects COUNT times, one after the other, each time announcing a frame over the limit and
// waiting for the service to close the connection; prints "refused N" with how many it closed.

#include <cstdio>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QMap>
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
/** Sends count copies of task, all at once or each after the result of the one before. */
/** Counts a result under its error, "-" for none. */
void countError(QMap<QString, int>& errors, const AdminTaskResult& result)
{
    ++errors[result.error.empty() ? QStringLiteral("-") : QString::fromStdString(result.error)];
}

/** Prints the line "errors NAME:COUNT ..." that the tests read. */
void printErrors(const QMap<QString, int>& errors)
{
    QStringList counts;
    for (auto it = errors.constBegin(); it != errors.constEnd(); ++it) {
        counts << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    }
    std::printf("errors %s\n", qPrintable(counts.join(QLatin1Char(' '))));
}

int sendMany(TaskwardenTestClient& client, int count, AdminTask& task, bool oneByOne)
{
    QByteArray frames;
    for (int i = 0; i < (oneByOne ? 1 : count); ++i) {
        frames += taskFrame(task);
    }
    if (!client.sendRaw(frames)) {
        return 1;
    }
    QMap<QString, int> errors;
    for (int i = 0; i < count; ++i) {
        AdminTaskResult result;
        if ((oneByOne && i > 0 && !client.sendRaw(frames)) || !client.waitForResult(result)) {
            return 1;
        }
        countError(errors, result);
    }
    printErrors(errors);
    return 0;
}

int stream(TaskwardenTestClient& client, int count, int inFlight, bool update, const QString& args,
    const QStringList& programs)
{
    QMap<QString, int> errors;
    int sent = 0;
    int answered = 0;
    while (answered < count) {
        while (sent < count && sent - answered < inFlight) {
            AdminTask task = makeCreateProcessTask(programs.at(sent % programs.size()), args, true, sent);
            if (update) {
                task.type = AdminTaskType::UpdateApp;
            }
            if (!client.sendTask(task)) {
                return 1;
            }
            ++sent;
        }
        AdminTaskResult result;
        if (!client.waitForResult(result)) {
            return 1;
        }
        ++answered;
        countError(errors, result);
    }
    printErrors(errors);
    return 0;
}

int hold(int count)
{
    std::vector<std::unique_ptr<TaskwardenTestClient>> clients;
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<TaskwardenTestClient>(adminTasksSocketPath()));
        clients.back()->connectToServer(5000);
    }
    // Those turned away are closed by the service at once.
    QThread::msleep(500);
    int held = 0;
    for (auto& client : clients) {
        client->socket().waitForReadyRead(0);
        held += client->isConnected() ? 1 : 0;
    }
    std::printf("held %d\n", held);
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
    }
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
    const bool many = arguments.size() == 6 && arguments.at(1) == QLatin1String("--many");
    const bool updates = arguments.size() == 5 && arguments.at(1) == QLatin1String("--updates");
    if (many || updates) {
        if (!client.connectToServer()) {
            std::fprintf(stderr, "taskwarden_test_client: cannot connect\n");
            return 1;
        }
        AdminTask task
            = makeCreateProcessTask(arguments.at(3), arguments.at(4), !many || arguments.at(5) == QLatin1String("1"));
        if (updates) {
            task.type = AdminTaskType::UpdateApp;
            task.updateApp.restartServerAfterUpdate = true;
        }
        return sendMany(client, arguments.at(2).toInt(), task, updates);
    }
    if (arguments.size() >= 7 && arguments.at(1) == QLatin1String("--stream")) {
        if (!client.connectToServer()) {
            std::fprintf(stderr, "taskwarden_test_client: cannot connect\n");
            return 1;
        }
        return stream(client, arguments.at(2).toInt(), qMax(1, arguments.at(3).toInt()),
            arguments.at(4) == QLatin1String("update"), arguments.at(5), arguments.mid(6));
    }
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--hold")) {
        return hold(arguments.at(2).toInt());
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
            "       taskwarden_test_client --many COUNT PROGRAM ARGUMENT-TEXT WAIT\n"
            "       taskwarden_test_client --updates COUNT PROGRAM ARGUMENT-TEXT\n"
            "       taskwarden_test_client --stream COUNT IN-FLIGHT create|update ARGUMENT-TEXT PROGRAM...\n"
            "       taskwarden_test_client --hold COUNT\n"
            "       taskwarden_test_client --oversized COUNT\n");
        return 2;
    }
    AdminTask task = makeCreateProcessTask(arguments.at(1), arguments.at(2), arguments.at(3) == QLatin1String("1"));
    return printResult(client, client.connectToServer() && client.sendTask(task));
}
