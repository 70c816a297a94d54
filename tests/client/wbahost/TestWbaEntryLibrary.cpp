// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

#include "client/wbahost/WbaEntryLibrary.h"
#include "support/wba/AbstractWbaPlayer.h"
#include "support/wba/WbaRecorderLibrary.h"
#include "wba/EngineInfo.h"
#include "wba/Entry.h"

/** Binding the browser adapter library by absolute path. */
class TestWbaEntryLibrary : public QObject
{
    Q_OBJECT

private slots:
    void testBindsAdapterAndKeepsEntry();
    void testEngineMissingLeavesHolderEmpty_data();
    void testEngineMissingLeavesHolderEmpty();
    void testRebindingReplacesEntryAndKeepsOldOneUsable();
    void testDefaultFileNameIsInProgramFolder();
};

void TestWbaEntryLibrary::testBindsAdapterAndKeepsEntry()
{
    // Building the holder with the adapter's path does not bind it: there is no entry until
    // loadWbaEntry is called.
    WbaEntryLibrary holder(WbaRecorderLibrary::path());
    QVERIFY(!holder.entry());
    QVERIFY(loadWbaEntry(holder));
    QVERIFY(holder.entry());
    // The entry is the adapter's, made for the interface version 27.
    WbaRecorderLibrary recorder;
    QVERIFY(recorder.load());
    QVERIFY(recorder.player(holder.entry()));
}

void TestWbaEntryLibrary::testEngineMissingLeavesHolderEmpty_data()
{
    QTest::addColumn<QString>("fileName");
    // The three failure cases are a missing file, a library without the WBAEntry export, and an
    // export that answers null.
    QTest::addRow("no library") << QStringLiteral("/nonexistent/libcefview.so");
    QTest::addRow("no WBAEntry export") << QStringLiteral(TAV_QT_CORE_LIBRARY);
    QTest::addRow("WBAEntry answers null") << QStringLiteral(TAV_NULL_ADAPTER_PATH);
}

void TestWbaEntryLibrary::testEngineMissingLeavesHolderEmpty()
{
    QFETCH(QString, fileName);
    WbaEntryLibrary holder(fileName);
    // A holder that held an entry loses it when binding fails.
    WbaRecorderLibrary recorder;
    QVERIFY(recorder.load());
    // The holder starts with an entry from a separately loaded recorder, so the test can see the
    // failed bind clear it.
    holder.setEntry(nullptr, recorder.entry());
    QVERIFY(!loadWbaEntry(holder));
    QVERIFY(!holder.entry());
}

void TestWbaEntryLibrary::testRebindingReplacesEntryAndKeepsOldOneUsable()
{
    WbaEntryLibrary holder(WbaRecorderLibrary::path());
    QVERIFY(loadWbaEntry(holder));
    WBA::Entry* first = holder.entry();
    // Binding again loads the library anew and replaces the entry.
    QVERIFY(loadWbaEntry(holder));
    QVERIFY(holder.entry());
    QVERIFY(holder.entry() != first);
    // The first library stayed loaded: its entry still answers.
    WBA::EngineInfo info;
    first->GetEngineInfo(info);
    // The first entry still reports the CEF engine after the second bind.
    QCOMPARE(QString::fromStdWString(info.shortName), QStringLiteral("CEF"));
}

void TestWbaEntryLibrary::testDefaultFileNameIsInProgramFolder()
{
    // The default adapter is libcefview.so, next to the running program.
    QCOMPARE(WbaEntryLibrary::defaultFileName(), QCoreApplication::applicationDirPath() + "/libcefview.so");
}

QTEST_GUILESS_MAIN(TestWbaEntryLibrary)
#include "TestWbaEntryLibrary.moc"
