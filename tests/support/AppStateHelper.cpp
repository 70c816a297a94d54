// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// A stand-in for a tavdesk process in the single-instance tests: it runs the real state manager
// in the role the test gives it, can own windows like a running instance, and reports on stdout.
//
//   tav_test_app_state_helper [--key KEY] [--window TITLE] [--decoy TITLE] [--watch MESSAGE] MODE [MS]
//   hold         become the instance when possible; print "primary 0|1"
//   closing [MS] as hold, then mark the state closing; end after MS (never without MS)
//   released     as hold, then mark the state released
//   become MS    as hold; when not primary wait up to MS: "become 0|1 <elapsed ms>"; end unless primary
//   probe        print the shared record's state without making one: "state N" or "none"
//   squat UID    as another user would: make the kernel objects and files of the former shared
//                state of user UID (a held segment, a semaphore nobody can take); "squatting"
//   --report-ipc after deciding, print the count of the kernel's System V objects: "sysv N"
//   --window     own a window with that title that carries the main-window mark
//   --decoy      own a window with that title without the mark (a splash or leader window)
//   --watch      print "received MESSAGE" when MESSAGE reaches the marked window (repeatable)

#include <cstdio>
#include <cstring>
#include <memory>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSharedMemory>
#include <QSystemSemaphore>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "kescl/instance/QtAppStateManager.h"
#include "kescl/instance/QtAppSystemWideState.h"
#include "kescl/instance/QtAppSystemWideStateInfo.h"
#include "kescl/instance/QtSystemWideState.h"
#include "platform/AbstractRegisteredWindowMessages.h"

namespace
{
void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int probe(const QString& key)
{
    // Peek only: a probe must never become the creator of the record.
    QtAppSystemWideState state(key);
    QByteArray bytes;
    if (!state.peek(bytes) || bytes.size() < static_cast<int>(sizeof(QtAppSystemWideStateInfo))) {
        say(QStringLiteral("none"));
        return 0;
    }
    QtAppSystemWideStateInfo info;
    std::memcpy(&info, bytes.constData(), sizeof(info));
    say(QStringLiteral("state %1").arg(info.state));
    return 0;
}

/** What an earlier build shared through the kernel, made by someone else before the user starts. */
int squat(QCoreApplication& app, const QString& key, const QString& uid)
{
    const QString victimKey = key + QStringLiteral("S-1-22-1-") + uid;
    QSharedMemory segment(victimKey);
    if (!segment.create(static_cast<int>(sizeof(QtAppSystemWideStateInfo)))) {
        say(QStringLiteral("no segment"));
        return 4;
    }
    // Taken once and never given back: whoever waits for it waits for ever.
    QSystemSemaphore semaphore(victimKey + QStringLiteral(" Semaphore"), 0, QSystemSemaphore::Create);
    if (semaphore.error() != QSystemSemaphore::NoError) {
        say(QStringLiteral("no semaphore"));
        return 4;
    }
    say(QStringLiteral("squatting"));
    return app.exec();
}

/** The System V objects this process's IPC namespace holds. */
int systemVObjectCount()
{
    int count = 0;
    for (const char* table : {"/proc/sysvipc/shm", "/proc/sysvipc/sem", "/proc/sysvipc/msg"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // A heading line, then one line per object.
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        count += lines.size() - 1;
    }
    return count;
}

std::unique_ptr<QWindow> makeWindow(const QString& title)
{
    auto window = std::make_unique<QWindow>();
    window->setTitle(title);
    window->resize(160, 120);
    window->show();
    return window;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption keyOption(QStringLiteral("key"), QString(), QStringLiteral("key"),
        QStringLiteral("E7030016-D916-4E99-94BB-883FBF6929B1"));
    const QCommandLineOption windowOption(QStringLiteral("window"), QString(), QStringLiteral("title"));
    const QCommandLineOption decoyOption(QStringLiteral("decoy"), QString(), QStringLiteral("title"));
    const QCommandLineOption watchOption(QStringLiteral("watch"), QString(), QStringLiteral("message"));
    const QCommandLineOption reportIpcOption(QStringLiteral("report-ipc"));
    parser.addOptions({keyOption, windowOption, decoyOption, watchOption, reportIpcOption});
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    const QString mode = arguments.value(0);
    const int ms = arguments.value(1, QStringLiteral("-1")).toInt();
    const QString key = parser.value(keyOption);

    if (mode == QLatin1String("probe")) {
        return probe(key);
    }
    if (mode == QLatin1String("squat")) {
        return squat(app, key, arguments.value(1));
    }

    QtAppStateManager manager(key);
    if (!manager.initialize()) {
        say(QStringLiteral("failed"));
        return 2;
    }
    say(QStringLiteral("primary %1").arg(manager.isPrimary() ? 1 : 0));
    if (mode == QLatin1String("become") && !manager.isPrimary()) {
        QElapsedTimer elapsed;
        elapsed.start();
        const bool primary = manager.becomePrimary(ms);
        say(QStringLiteral("become %1 %2").arg(primary ? 1 : 0).arg(elapsed.elapsed()));
        if (!primary) {
            return 0;
        }
    } else if (mode == QLatin1String("closing")) {
        manager.setState(2);
        say(QStringLiteral("closing"));
        if (ms >= 0) {
            QTimer::singleShot(ms, &app, &QCoreApplication::quit);
        }
    } else if (mode == QLatin1String("released")) {
        manager.setState(3);
        say(QStringLiteral("released"));
    }
    if (parser.isSet(reportIpcOption)) {
        say(QStringLiteral("sysv %1").arg(systemVObjectCount()));
    }

    std::unique_ptr<QWindow> decoy;
    if (parser.isSet(decoyOption)) {
        decoy = makeWindow(parser.value(decoyOption));
    }
    std::unique_ptr<QWindow> window;
    std::unique_ptr<AbstractRegisteredWindowMessages> messages;
    if (parser.isSet(windowOption)) {
        window = makeWindow(parser.value(windowOption));
        messages = AbstractRegisteredWindowMessages::create();
        if (!messages || !messages->markMainWindow(window->winId())) {
            say(QStringLiteral("no window"));
            return 3;
        }
        QObject::connect(messages.get(), &AbstractRegisteredWindowMessages::messageReceived,
            [](const QString& message) { say(QStringLiteral("received ") + message); });
        const QStringList watched = parser.values(watchOption);
        for (const QString& message : watched) {
            messages->watch(window->winId(), message);
        }
    }
    // Once the loop runs, the windows are on the display and messages can arrive.
    QTimer::singleShot(0, &app, []() { say(QStringLiteral("ready")); });
    return app.exec();
}
