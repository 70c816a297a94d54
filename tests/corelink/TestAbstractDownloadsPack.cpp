// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include "corelink/AbstractDownloadsPack.h"
#include "support/FakeDownload.h"

namespace
{
using DownloadPtr = AbstractDownloadsPack::DownloadPtr;
using Progress = QHash<AbstractDownloadTask, QPair<qint64, qint64>>;

/**
 * Keeps fire-and-forget downloads in a pack and lets go of all of them when the pack stops
 * running, from inside that signal: the way the program's run-state reports hold theirs.
 */
class FireAndForgetHolder : public QObject
{
public:
    // The pack has id 0 and the holder as its QObject parent.
    FireAndForgetHolder()
        : pack(0, this)
    {
        // This handler runs synchronously inside the pack's running signal; on false it removes
        // every listed download, so the pack can drop its last reference to the very download
        // whose state change led here.
        connect(&pack, &AbstractDownloadsPack::running, this, [this](bool isRunning) {
            if (!isRunning) {
                pack.removeDownloads(pack.downloadsIds());
            }
        });
    }

    // Hands ownership to the pack through makeDownloadPtr and returns a non-owning pointer, usable
    // only while the download still exists; the fake records Start and then reports running, which
    // makes the pack running.
    FakeDownload* start(qint64 id)
    {
        auto download = std::make_unique<FakeDownload>(id);
        FakeDownload* raw = download.get();
        pack.addDownload(AbstractDownloadsPack::makeDownloadPtr(std::move(download)));
        raw->doCommand(AbstractDownloadCommand::Start);
        raw->setRunning(true);
        return raw;
    }

    AbstractDownloadsPack pack;
};
} // namespace

// Tests of the download pack: answers of a bare pack, forwarding of commands, settings and writer
// thread to members, task totals of running members, signal forwarding, lookup, registered type
// names, queued calls, and releasing downloads from inside the running signal.
class TestAbstractDownloadsPack : public QObject
{
    Q_OBJECT

private slots:
    void testDefaults();
    void testCommandsReachEveryDownload();
    void testSettingsStoredAndPassedOn();
    void testWritersThread();
    void testTasksOfRunningDownloads();
    void testSignalsForwarded();
    void testDownloadLookup();
    void testMetaTypeNames_data();
    void testMetaTypeNames();
    void testQueuedAddDownload();
    void testReleaseFromInsideRunning();
    void testReleaseOfSeveralDownloads();
};

void TestAbstractDownloadsPack::testDefaults()
{
    AbstractDownloadsPack pack(42);
    QCOMPARE(pack.id(), qint64(42));
    QCOMPARE(pack.info().totalSize, qint64(-1));
    // Two different packs return the same info() object, so the default record is shared rather
    // than held per pack.
    QCOMPARE(&pack.info(), &AbstractDownloadsPack(1).info());
    // With no members, setInfo, updateInfoFields and setupBySourceDownload all return false, and
    // there are no destinations and no version selector.
    QVERIFY(!pack.setInfo(AbstractDownloadPersistentInfo()));
    QVERIFY(!pack.updateInfoFields(AbstractDownloadPersistentInfo(), -1, BitFlagsUpdateMode::Replace));
    QVERIFY(pack.supportedDestinations().isEmpty());
    QVERIFY(!pack.resourceVersionSelector());
    QVERIFY(!pack.setupBySourceDownload(DownloadPtr(new FakeDownload(3))));
    QVERIFY(!pack.isRunning());
    QCOMPARE(pack.currentTasks(), quint64(0));
}

void TestAbstractDownloadsPack::testCommandsReachEveryDownload()
{
    AbstractDownloadsPack pack(0);
    auto running = QSharedPointer<FakeDownload>::create(1);
    auto idle = QSharedPointer<FakeDownload>::create(2);
    pack.addDownloads({running, idle});
    running->setRunning(true);
    // doCommand reaches every member whether or not it runs: each fake records exactly one Stop.
    pack.doCommand(AbstractDownloadCommand::Stop);
    QCOMPARE(running->commands(), QVector<AbstractDownloadCommand> {AbstractDownloadCommand::Stop});
    QCOMPARE(idle->commands(), QVector<AbstractDownloadCommand> {AbstractDownloadCommand::Stop});
}

void TestAbstractDownloadsPack::testSettingsStoredAndPassedOn()
{
    AbstractDownloadsPack pack(0);
    auto before = QSharedPointer<FakeDownload>::create(1);
    pack.addDownload(before);
    // Adding to a pack whose settings were never set makes no settings call on the download.
    QCOMPARE(before->settingsCalls(), 0);
    AbstractDownloadSettings settings;
    settings.profileName = QStringLiteral("reports");
    pack.setSettings(settings);
    // setSettings passes the settings to members already present; a member added afterwards gets
    // them on adding.
    QCOMPARE(before->settings().profileName, QStringLiteral("reports"));
    auto after = QSharedPointer<FakeDownload>::create(2);
    pack.addDownload(after);
    QCOMPARE(after->settings().profileName, QStringLiteral("reports"));
    QCOMPARE(pack.settings().profileName, QStringLiteral("reports"));
}

void TestAbstractDownloadsPack::testWritersThread()
{
    AbstractDownloadsPack pack(0);
    auto refusing = QSharedPointer<FakeDownload>::create(1);
    pack.addDownload(refusing);
    // With only a refusing member the pack returns false; after an accepting member is added
    // beside it, the same call returns true.
    QVERIFY(!pack.setWritersThread(QThread::currentThread()));
    auto accepting = QSharedPointer<FakeDownload>::create(2);
    accepting->acceptsWritersThread = true;
    pack.addDownload(accepting);
    QVERIFY(pack.setWritersThread(QThread::currentThread()));
}

void TestAbstractDownloadsPack::testTasksOfRunningDownloads()
{
    AbstractDownloadsPack pack(0);
    auto a = QSharedPointer<FakeDownload>::create(1);
    auto b = QSharedPointer<FakeDownload>::create(2);
    auto idle = QSharedPointer<FakeDownload>::create(3);
    a->setTasks(1, {{AbstractDownloadTask::Transfer, {10, 100}}});
    b->setTasks(2, {{AbstractDownloadTask::Transfer, {5, -1}}, {AbstractDownloadTask::FilesOperations, {1, 2}}});
    idle->setTasks(4, {{AbstractDownloadTask::Transfer, {1000, 1000}}});
    pack.addDownloads({a, b, idle});
    a->setRunning(true);
    b->setRunning(true);
    // Only running members count: idle's 4 is left out, leaving 3 from a's 1 and b's 2.
    QCOMPARE(pack.currentTasks(), quint64(3));
    const Progress progress = pack.tasksProgress();
    // Transfer adds the done parts, 10 + 5 = 15, and b's total of -1 makes the combined total -1;
    // FilesOperations comes from b alone, and idle's 1000 of 1000 is ignored.
    QCOMPARE(progress.value(AbstractDownloadTask::Transfer), qMakePair(qint64(15), qint64(-1)));
    QCOMPARE(progress.value(AbstractDownloadTask::FilesOperations), qMakePair(qint64(1), qint64(2)));
}

void TestAbstractDownloadsPack::testSignalsForwarded()
{
    AbstractDownloadsPack pack(0);
    QSignalSpy added(&pack, &AbstractDownloadsPack::downloadAdded);
    QSignalSpy addedMany(&pack, &AbstractDownloadsPack::downloadsAdded);
    QSignalSpy removed(&pack, &AbstractDownloadsPack::downloadRemoved);
    QSignalSpy removedMany(&pack, &AbstractDownloadsPack::downloadsRemoved);
    QSignalSpy downloadRunning(&pack, &AbstractDownloadsPack::downloadRunning);
    QSignalSpy running(&pack, &AbstractDownloadsPack::running);
    auto a = QSharedPointer<FakeDownload>::create(1);
    pack.addDownload(a);
    pack.addDownloads({QSharedPointer<FakeDownload>::create(2)});
    a->setRunning(true);
    QCOMPARE(pack.runningDownloadsIds(), QSet<qint64> {1});
    a->setRunning(false);
    pack.removeDownload(1);
    pack.removeDownloads({2});
    QCOMPARE(added.count(), 1);
    QCOMPARE(addedMany.count(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removedMany.count(), 1);
    // downloadRunning fires for each of a's two changes and running fires twice, when a starts and
    // when it stops; the batch calls emit only their plural signals, once each.
    QCOMPARE(downloadRunning.count(), 2);
    QCOMPARE(running.count(), 2);
}

void TestAbstractDownloadsPack::testDownloadLookup()
{
    AbstractDownloadsPack pack(0);
    auto a = QSharedPointer<FakeDownload>::create(8);
    pack.addDownload(a);
    // download(id) returns the member, or a null pointer for an unknown id.
    QCOMPARE(pack.download(8).data(), a.data());
    QVERIFY(pack.download(9).isNull());
    QCOMPARE(pack.downloadsIds(), QVector<qint64> {8});
    QCOMPARE(pack.downloads().size(), 1);
    QCOMPARE(qobject_cast<AbstractDownload*>(static_cast<QObject*>(&pack)), &pack);
}

void TestAbstractDownloadsPack::testMetaTypeNames_data()
{
    QTest::addColumn<QByteArray>("name");
    // The shared pointer types of the download pack and two network consumer pack types, alone and
    // in QVector, which the by-name queued calls below depend on.
    for (const char* name : {"AbstractDownloadsPack::DownloadPtr", "QVector<AbstractDownloadsPack::DownloadPtr>",
             "AbstractNetworkConsumersPack::ItemPtr", "QVector<AbstractNetworkConsumersPack::ItemPtr>",
             "AbstractNetworkConsumersWithExtraTasksPack::ItemPtr",
             "QVector<AbstractNetworkConsumersWithExtraTasksPack::ItemPtr>"}) {
        QTest::addRow("%s", name) << QByteArray(name);
    }
}

void TestAbstractDownloadsPack::testMetaTypeNames()
{
    QFETCH(QByteArray, name);
    // A pack is constructed before the lookup; each name must be known to the meta type system
    // once that is done.
    const AbstractDownloadsPack pack(0);
    QVERIFY(QMetaType::type(name.constData()) != QMetaType::UnknownType);
}

void TestAbstractDownloadsPack::testQueuedAddDownload()
{
    AbstractDownloadsPack pack(0);
    // A shared pointer to the fake is kept here so its recorded commands can be read after the
    // pack also holds it.
    const DownloadPtr download(new FakeDownload(5));
    // By name and queued, as another thread would ask: the registered names carry the argument.
    QVERIFY(QMetaObject::invokeMethod(
        &pack, "addDownload", Qt::QueuedConnection, Q_ARG(AbstractDownloadsPack::DownloadPtr, download)));
    QVERIFY(QMetaObject::invokeMethod(
        &pack, "doCommand", Qt::QueuedConnection, Q_ARG(AbstractDownloadCommand, AbstractDownloadCommand::Start)));
    // Queued calls run only when the event loop turns, which QTRY_COMPARE lets happen while it
    // polls; addDownload was queued first, so the Start command then reaches the new member.
    QTRY_COMPARE(pack.downloadsIds(), QVector<qint64> {5});
    QTRY_COMPARE(qSharedPointerCast<FakeDownload>(download)->commands().size(), 1);
}

void TestAbstractDownloadsPack::testReleaseFromInsideRunning()
{
    // Counted against a baseline rather than zero, so fakes alive from elsewhere do not affect the
    // result.
    const int aliveBefore = FakeDownload::alive();
    FireAndForgetHolder holder;
    QSignalSpy running(&holder.pack, &AbstractDownloadsPack::running);
    FakeDownload* download = holder.start(0);
    QCOMPARE(FakeDownload::alive(), aliveBefore + 1);
    // The holder lets go inside the download's own running(false); the download must survive
    // the rest of its emit and go on the event loop afterwards.
    download->setRunning(false);
    // Right after the emit the holder has no ids left and running fired twice, yet the download is
    // still alive; only once the event loop runs does the count fall back, so its deletion is
    // deferred.
    QVERIFY(holder.pack.downloadsIds().isEmpty());
    QCOMPARE(running.count(), 2);
    QCOMPARE(FakeDownload::alive(), aliveBefore + 1);
    QTRY_COMPARE(FakeDownload::alive(), aliveBefore);
}

void TestAbstractDownloadsPack::testReleaseOfSeveralDownloads()
{
    const int aliveBefore = FakeDownload::alive();
    FireAndForgetHolder holder;
    FakeDownload* first = holder.start(0);
    FakeDownload* second = holder.start(1);
    // With two downloads, the first stopping leaves the pack running, so the holder releases
    // nothing; only the second stopping ends the run, and both go.
    first->setRunning(false);
    QCOMPARE(holder.pack.downloadsIds().size(), 2);
    second->setRunning(false);
    QVERIFY(holder.pack.downloadsIds().isEmpty());
    QTRY_COMPARE(FakeDownload::alive(), aliveBefore);
    // A report after all are gone starts the pack again.
    FakeDownload* third = holder.start(2);
    // After everything was released, a new download makes the pack running again, and its stop
    // releases it in turn.
    QVERIFY(holder.pack.isRunning());
    third->setRunning(false);
    QTRY_COMPARE(FakeDownload::alive(), aliveBefore);
}

// A core application without GUI gives the event loop that the queued calls and deferred deletion
// need.
QTEST_GUILESS_MAIN(TestAbstractDownloadsPack)
#include "TestAbstractDownloadsPack.moc"
