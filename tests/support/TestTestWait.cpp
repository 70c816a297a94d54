// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QStringList>
#include <QTest>

#include "support/TestWait.h"

namespace
{
/** Windows as a busy X server shows them to one search after another: they hold for one look only. */
QStringList windowsAtLook(int look)
{
    switch (look) {
    case 1:
        return {};
    case 2:
        return {QStringLiteral("dialog")};
    case 3:
        return {QStringLiteral("main")};
    default:
        return {QStringLiteral("main"), QStringLiteral("popup")};
    }
}
} // namespace

/** The shared wait for a condition on changing state: one look per try, and the look that held is kept. */
class TestTestWait : public QObject
{
    Q_OBJECT

private slots:
    void testSnapshotThatHeldIsKept();
    void testTimeOutKeepsLastLook();
    void testConditionEvaluatedOncePerTry();
};

void TestTestWait::testSnapshotThatHeldIsKept()
{
    // The third look holds and the fourth would not: a second look for the verdict fails it.
    int looks = 0;
    const auto shown = TestWait::forSnapshot([&looks]() { return windowsAtLook(++looks); },
        [](const QStringList& windows) { return windows.size() == 1 && windows.first() != QLatin1String("dialog"); },
        60000);
    QVERIFY(shown.satisfied);
    QCOMPARE(shown.value, QStringList {QStringLiteral("main")});
    QCOMPARE(looks, 3);
}

void TestTestWait::testTimeOutKeepsLastLook()
{
    int looks = 0;
    const auto shown = TestWait::forSnapshot([&looks]() { return windowsAtLook(++looks); },
        [](const QStringList& windows) { return windows.size() == 3; }, 200);
    QVERIFY(!shown.satisfied);
    QVERIFY(looks >= 4);
    QCOMPARE(shown.value, windowsAtLook(looks));
}

void TestTestWait::testConditionEvaluatedOncePerTry()
{
    int evaluations = 0;
    QVERIFY(TestWait::until([&evaluations]() { return ++evaluations == 2; }, 60000));
    QCOMPARE(evaluations, 2);
    evaluations = 0;
    TAV_TRY_VERIFY_WITH_TIMEOUT(++evaluations == 2, 60000);
    QCOMPARE(evaluations, 2);
}

QTEST_GUILESS_MAIN(TestTestWait)
#include "TestTestWait.moc"
