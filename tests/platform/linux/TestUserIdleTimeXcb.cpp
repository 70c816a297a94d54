// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QProcess>
#include <QtTest>

#include "platform/linux/UserIdleTimeXcb.h"

class TestUserIdleTimeXcb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testIdleTimeGrowsWithoutInput();
    void testInputResetsIdleTime_data();
    void testInputResetsIdleTime();
    void testNoDisplayGivesNoLayer();

private:
    // Returns the idle time in milliseconds, or 0 after failing the test. QVERIFY returns from its
    // enclosing function, so it sits in a void lambda here.
    quint32 idle();

    // Opened once in initTestCase and shared by all test functions.
    std::unique_ptr<UserIdleTimeXcb> m_idleTime;
};

void TestUserIdleTimeXcb::initTestCase()
{
    // Fails early with a hint when no X display is named.
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs on the private X server of the test command");
    m_idleTime = UserIdleTimeXcb::open();
    QVERIFY(m_idleTime);
}

quint32 TestUserIdleTimeXcb::idle()
{
    const std::optional<quint32> idleMs = m_idleTime->idleMilliseconds();
    [&]() {
        QVERIFY(idleMs.has_value());
    }();
    return idleMs.value_or(0);
}

void TestUserIdleTimeXcb::testIdleTimeGrowsWithoutInput()
{
    const quint32 before = idle();
    QTest::qWait(300);

    // After 300 ms without input, the idle time must have grown.
    QVERIFY(idle() > before);
}

void TestUserIdleTimeXcb::testInputResetsIdleTime_data()
{
    QTest::addColumn<QStringList>("input");
    // Arguments for xdotool. --sync makes it wait until the pointer has actually moved.
    QTest::addRow("mouse moved") << QStringList({"mousemove", "--sync", "200", "150"});
    QTest::addRow("key pressed") << QStringList({"key", "shift"});
}

void TestUserIdleTimeXcb::testInputResetsIdleTime()
{
    QFETCH(QStringList, input);
    // Let the idle time grow well beyond the time xdotool needs to start.
    QTest::qWait(1500);
    const quint32 before = idle();
    // At least 1000 of the 1500 ms waited, so a reset by the input is clearly visible.
    QVERIFY(before >= 1000);

    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), input);
    QVERIFY2(xdotool.waitForFinished(30000), "xdotool");
    QCOMPARE(xdotool.exitCode(), 0);

    // Any input brings the idle time below the value read before it.
    QVERIFY2(idle() < before, qPrintable(QStringLiteral("%1 ms idle before").arg(before)));
}

void TestUserIdleTimeXcb::testNoDisplayGivesNoLayer()
{
    // A display path that cannot exist gives null rather than a layer.
    QVERIFY(!UserIdleTimeXcb::open(QByteArrayLiteral("unix:/nonexistent/tavdesk-test-display:0")));
}

QTEST_GUILESS_MAIN(TestUserIdleTimeXcb)
#include "TestUserIdleTimeXcb.moc"
