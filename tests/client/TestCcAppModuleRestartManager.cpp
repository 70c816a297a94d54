// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QSignalSpy>
#include <QTest>

#include "client/CcAppModuleRestartManager.h"

class TestCcAppModuleRestartManager : public QObject
{
    Q_OBJECT

private slots:
    void testSequence_data();
    void testSequence();
};

// Each row gives the steps, how often shutdownRequested must have fired and what isRestartNeeded
// must report at the end.
void TestCcAppModuleRestartManager::testSequence_data()
{
    // Steps: "R1"/"R0" a module request with or without restart, "A1"/"A0" the main window
    // becoming active (or visible) or neither.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<bool>("restart");

    // With no window state reported yet, a request is passed on at once.
    QTest::addRow("no window yet") << QStringList {"R1"} << 1 << true;
    QTest::addRow("hidden window") << QStringList {"A0", "R0"} << 1 << false;
    // A visible or active window defers the request, so nothing is emitted yet.
    QTest::addRow("waits for visible window") << QStringList {"A1", "R1"} << 0 << true;
    QTest::addRow("window goes") << QStringList {"A1", "R1", "A0"} << 1 << true;
    // R0 then R1 while waiting: the restart wish accumulates. When the window goes (A0), one
    // signal fires with restart set.
    QTest::addRow("restart added while waiting") << QStringList {"A1", "R0", "R1", "A0"} << 1 << true;
    QTest::addRow("later request keeps restart") << QStringList {"R1", "R0"} << 1 << true;
    // R0 fires at once. The later R1 emits nothing more but still raises the restart flag.
    QTest::addRow("emitted once") << QStringList {"R0", "A1", "A0", "R1", "A0"} << 1 << true;
    QTest::addRow("activity alone does nothing") << QStringList {"A1", "A0", "A1"} << 0 << false;
}

void TestCcAppModuleRestartManager::testSequence()
{
    QFETCH(QStringList, steps);
    QFETCH(int, emitted);
    QFETCH(bool, restart);

    CcAppModuleRestartManager manager;
    QSignalSpy spy(&manager, &CcAppModuleRestartManager::shutdownRequested);
    for (const QString& step : steps) {
        // The last character selects the flag and the first character selects the method.
        const bool on = step.endsWith(QLatin1Char('1'));
        if (step.startsWith(QLatin1Char('R'))) {
            manager.onShutdownRequested(on);
        } else {
            manager.onAppActiveStateChanged(on);
        }
    }
    QCOMPARE(spy.count(), emitted);
    QCOMPARE(manager.isRestartNeeded(), restart);
}

// No application object is made, so the signal is checked only as emitted directly from the calls.
QTEST_APPLESS_MAIN(TestCcAppModuleRestartManager)
#include "TestCcAppModuleRestartManager.moc"
