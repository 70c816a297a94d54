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
//   --window     own a window with that title that carries the main-window mark
//   --decoy      own a window with that title without the mark (a splash or leader window)
//   --watch      print "received MESSAGE" when MESSAGE reaches the marked window (repeatable)

#include <cstdio>
#include <cstring>
#include <memory>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSharedMemory>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "kescl/instance/QtAppStateManager.h"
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
    // Attach only: a probe must never become the creator of the record.
    QSharedMemory memory(QtSystemWideState::nativeKey(key));
    if (!memory.attach(QSharedMemory::ReadOnly)) {
        say(QStringLiteral("none"));
        return 0;
    }
    QtAppSystemWideStateInfo info;
    memory.lock();
    std::memcpy(&info, memory.constData(), sizeof(info));
    memory.unlock();
    memory.detach();
    say(QStringLiteral("state %1").arg(info.state));
    return 0;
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
    parser.addOptions({keyOption, windowOption, decoyOption, watchOption});
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    const QString mode = arguments.value(0);
    const int ms = arguments.value(1, QStringLiteral("-1")).toInt();
    const QString key = parser.value(keyOption);

    if (mode == QLatin1String("probe")) {
        return probe(key);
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
