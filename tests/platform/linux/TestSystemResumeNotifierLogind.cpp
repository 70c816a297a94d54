// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QtTest>

#include "platform/linux/SystemResumeNotifierLogind.h"

namespace
{
// Well-known name that the fake logind connection claims. The impostor test expects only signals
// from the owner of this name to be counted as resumes.
const QString kLogindService = QStringLiteral("org.freedesktop.login1");
} // namespace

class TestSystemResumeNotifierLogind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void testResumeIsReported();
    void testGoingToSleepIsNoResume();
    void testOtherClientCannotFakeResume();

private:
    static void sendPrepareForSleep(QDBusConnection& connection, bool start);

    // Private dbus-daemon child process. It runs from initTestCase until cleanupTestCase
    // terminates it.
    QProcess m_busDaemon;
    // Address the daemon prints. The impostor connection reuses it to join the same bus.
    QString m_address;
    // Made fresh in init and dropped in cleanup, so each test function's spy sees only that
    // function's emissions.
    std::unique_ptr<SystemResumeNotifierLogind> m_notifier;
};

void TestSystemResumeNotifierLogind::initTestCase()
{
    // A bus of the system kind of our own; the layer finds it where it finds the system bus.
    m_busDaemon.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=" TAV_TEST_DATA_DIR "/dbus-system.conf"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address")});
    QVERIFY(m_busDaemon.waitForStarted(10000));
    // The loop runs until a whole line is buffered or a read times out. A first read may deliver
    // only part of the address.
    while (!m_busDaemon.canReadLine() && m_busDaemon.waitForReadyRead(10000)) {
    }
    m_address = QString::fromUtf8(m_busDaemon.readLine().trimmed());
    QVERIFY(!m_address.isEmpty());
    // Set before init creates any notifier. The notifier's system-bus connection therefore reaches
    // this daemon, not the machine's bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());

    QDBusConnection logind = QDBusConnection::connectToBus(m_address, QStringLiteral("logind"));
    QVERIFY(logind.isConnected());
    // The connection named "logind" owns the service name from here on. Tests later fetch it by
    // that connection name.
    QVERIFY(logind.registerService(kLogindService));
}

void TestSystemResumeNotifierLogind::cleanupTestCase()
{
    // The named connections are closed before the daemon goes away.
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    m_busDaemon.terminate();
    m_busDaemon.waitForFinished(10000);
}

void TestSystemResumeNotifierLogind::init()
{
    m_notifier = std::make_unique<SystemResumeNotifierLogind>();
    QVERIFY(m_notifier->isListening());
}

void TestSystemResumeNotifierLogind::cleanup()
{
    m_notifier.reset();
}

void TestSystemResumeNotifierLogind::sendPrepareForSleep(QDBusConnection& connection, bool start)
{
    // Path, interface and member match logind's PrepareForSleep. The boolean argument is true on
    // the way to sleep and false on resume.
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
    signal << start;
    QVERIFY(connection.send(signal));
}

void TestSystemResumeNotifierLogind::testResumeIsReported()
{
    QSignalSpy resumed(m_notifier.get(), &AbstractSystemResumeNotifier::resumed);
    QDBusConnection logind(QStringLiteral("logind"));

    sendPrepareForSleep(logind, false);

    // Returns as soon as the first emission arrives, or fails after 10 s.
    QVERIFY(resumed.wait(10000));
    QCOMPARE(resumed.size(), 1);
}

void TestSystemResumeNotifierLogind::testGoingToSleepIsNoResume()
{
    QSignalSpy resumed(m_notifier.get(), &AbstractSystemResumeNotifier::resumed);
    QDBusConnection logind(QStringLiteral("logind"));

    // Signals of one sender arrive in order: once the resume is here, the way down has been seen.
    sendPrepareForSleep(logind, true);
    sendPrepareForSleep(logind, false);

    QVERIFY(resumed.wait(10000));
    // Gives a wrong second emission, for example one for the sleep signal, time to show up before
    // the count is checked.
    QTest::qWait(50);
    QCOMPARE(resumed.size(), 1);
}

void TestSystemResumeNotifierLogind::testOtherClientCannotFakeResume()
{
    QSignalSpy resumed(m_notifier.get(), &AbstractSystemResumeNotifier::resumed);
    QDBusConnection impostor = QDBusConnection::connectToBus(m_address, QStringLiteral("impostor"));
    QVERIFY(impostor.isConnected());
    QDBusConnection logind(QStringLiteral("logind"));

    sendPrepareForSleep(impostor, false);
    // A call answered by the bus after the impostor's signal: the bus has routed that signal by then.
    QVERIFY(impostor.interface()->isServiceRegistered(kLogindService).value());
    sendPrepareForSleep(logind, false);

    QVERIFY(resumed.wait(10000));
    QTest::qWait(50);
    // Exactly one resume: the genuine one. The impostor's signal was ignored.
    QCOMPARE(resumed.size(), 1);
}

QTEST_GUILESS_MAIN(TestSystemResumeNotifierLogind)
#include "TestSystemResumeNotifierLogind.moc"
