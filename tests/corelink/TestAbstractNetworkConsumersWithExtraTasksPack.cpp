// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include "corelink/AbstractNetworkConsumersWithExtraTasksPack.h"
#include "support/FakeDownload.h"

namespace
{
using ItemPtr = AbstractNetworkConsumersWithExtraTasksPack::ItemPtr;

// Collects the bool first argument of each recorded running emission, in order. Tests can then
// compare the whole sequence, such as {true, false}, instead of only a count.
QList<bool> runningValues(const QSignalSpy& spy)
{
    QList<bool> values;
    for (const QList<QVariant>& call : spy) {
        values.append(call.at(0).toBool());
    }
    return values;
}
} // namespace

class TestAbstractNetworkConsumersWithExtraTasksPack : public QObject
{
    Q_OBJECT

private slots:
    void testRunningFollowsItems();
    void testItemRunningOrder();
    void testRepeatedReportsAnnounceOnce();
    void testAddingRunningItemIsSilent();
    void testRemovingRunningItemEndsRunning();
    void testRemoveUnknownIdsSkipped();
    void testRemovedItemIsNotFollowed();
    void testForwardsToInnerPack();
    void testRunningFromAnotherThread();
};

// The pack is expected to be running while any item runs. It turns true with the first running
// item and false only when the last one stops. The spy is attached after addItems, so adding the
// items is not counted.
void TestAbstractNetworkConsumersWithExtraTasksPack::testRunningFollowsItems()
{
    AbstractNetworkConsumersWithExtraTasksPack pack;
    auto a = QSharedPointer<FakeDownload>::create(1);
    auto b = QSharedPointer<FakeDownload>::create(2);
    pack.addItems({a, b});
    QSignalSpy running(&pack, &AbstractNetworkConsumersWithExtraTasksPack::running);
    a->setRunning(true);
    b->setRunning(true);
    QVERIFY(pack.isRunning());
    QCOMPARE(pack.runningItemsIds(), (QSet<qint64> {1, 2}));
    a->setRunning(false);
    QVERIFY(pack.isRunning());
    b->setRunning(false);
    QVERIFY(!pack.isRunning());
    QCOMPARE(runningValues(running), (QList<bool> {true, false}));
}

void TestAbstractNetworkConsumersWithExtraTasksPack::testItemRunningOrder()
{
    AbstractNetworkConsumersWithExtraTasksPack pack;
    auto a = QSharedPointer<FakeDownload>::create(1);
    pack.addItem(a);
    QStringList order;
    // Both lambdas append to the same list and run directly on this thread, so the list records
    // the exact interleaving of pack and item signals.
    connect(&pack, &AbstractNetworkConsumersWithExtraTasksPack::running, this,
        [&order](bool value) { order.append(QStringLiteral("running %1").arg(value)); });
    connect(&pack, &AbstractNetworkConsumersWithExtraTasksPack::itemRunning, this,
        [&order](qint64 id, bool value) { order.append(QStringLiteral("item %1 %2").arg(id).arg(value)); });
    a->setRunning(true);
    a->setRunning(false);
    // A start is announced before the item's report, an end after it.
    QCOMPARE(order, (QStringList {"running 1", "item 1 1", "item 1 0", "running 0"}));
}

// Each of the four reports is forwarded as itemRunning unchanged. running is only expected to fire
// when the pack's own state flips, so the duplicate true and false are filtered out.
void TestAbstractNetworkConsumersWithExtraTasksPack::testRepeatedReportsAnnounceOnce()
{
    AbstractNetworkConsumersWithExtraTasksPack pack;
    auto a = QSharedPointer<FakeDownload>::create(1);
    pack.addItem(a);
    QSignalSpy running(&pack, &AbstractNetworkConsumersWithExtraTasksPack::running);
    QSignalSpy itemRunning(&pack, &AbstractNetworkConsumersWithExtraTasksPack::itemRunning);
    // The fake only emits on change, so the repeats are sent by hand.
    emit a->running(true);
    emit a->running(true);
    emit a->running(false);
    emit a->running(false);
    QCOMPARE(runningValues(running), (QList<bool> {true, false}));
    QCOMPARE(itemRunning.count(), 4);
}

// Adding an item that already runs is expected to make the pack running without emitting running;
// only itemAdded fires. Removing the item does change the pack's state back, and that change is
// announced as false.
void TestAbstractNetworkConsumersWithExtraTasksPack::testAddingRunningItemIsSilent()
{
    AbstractNetworkConsumersWithExtraTasksPack pack;
    auto a = QSharedPointer<FakeDownload>::create(1);
    a->setRunning(true);
    QSignalSpy running(&pack, &AbstractNetworkConsumersWithExtraTasksPack::running);
    QSignalSpy added(&pack, &AbstractNetworkConsumersWithExtraTasksPack::itemAdded);
    pack.addItem(a);
    QVERIFY(pack.isRunning());
    QCOMPARE(running.count(), 0);
    QCOMPARE(added.count(), 1);
    pack.removeItem(1);
    QCOMPARE(runningValues(running), (QList<bool> {false}));
}

void TestAbstractNetworkConsumersWithExtraTasksPack::testRemovingRunningItemEndsRunning()
{
    AbstractNetworkConsumersWithExtraTasksPack pack;
    auto a = QSharedPointer<FakeDownload>::create(1);
    auto b = QSharedPointer<FakeDownload>::create(2);
    pack.addItems({a, b});
    a->setRunning(true);
    b->setRunning(true);
    QSignalSpy running(&pack, &AbstractNetworkConsumersWithExtraTasksPack::running);
    QSignalSpy removed(&pack, &AbstractNetworkConsumersWithExtraTasksPack::itemsRemoved);
    // Two running items removed in one call are expected to give one itemsRemoved and a single
    // running(false), not one of each per item.
    pack.removeItems({1, 2});
    QCOMPARE(runningValues(running), (QList<bool> {false}));
    QCOMPARE(removed.count(), 1);
    QVERIFY(pack.empty());
}

void TestAbstractNetworkConsumersWithExtraTasksPack::testRemoveUnknownIdsSkipped()
{
    AbstractNetworkConsumersWithExtraTasksPack pack;
    auto a = QSharedPointer<FakeDownload>::create(1);
    pack.addItem(a);
    a->setRunning(true);
    QSignalSpy running(&pack, &AbstractNetworkConsumersWithExtraTasksPack::running);
    // Ids the pack does not hold are expected to be skipped: no signal, the size stays 1, and the
    // pack keeps running.
    pack.removeItems({5, 6});
    QCOMPARE(running.count(), 0);
    QVERIFY(pack.isRunning());
    QCOMPARE(pack.size(), 1);
}

void TestAbstractNetworkConsumersWithExtraTasksPack::testRemovedItemIsNotFollowed()
{
    AbstractNetworkConsumersWithExtraTasksPack pack;
    auto a = QSharedPointer<FakeDownload>::create(1);
    pack.addItem(a);
    pack.removeItem(1);
    QSignalSpy running(&pack, &AbstractNetworkConsumersWithExtraTasksPack::running);
    // Once removed, the item's own running signal no longer reaches the pack.
    a->setRunning(true);
    QCOMPARE(running.count(), 0);
    QVERIFY(!pack.isRunning());
}

void TestAbstractNetworkConsumersWithExtraTasksPack::testForwardsToInnerPack()
{
    AbstractNetworkConsumersWithExtraTasksPack pack;
    auto a = QSharedPointer<FakeDownload>::create(4);
    // The spy exists before addItem, yet only one delta is counted. Adding an item with no
    // connections is therefore expected to emit nothing, and the single delta comes from
    // setConnections.
    QSignalSpy deltas(&pack, &AbstractNetworkConsumersWithExtraTasksPack::connectionsMapChangedDelta);
    pack.addItem(a);
    QtConnectionsMap map;
    map.insert(QtHostAndPort {QStringLiteral("a.example"), 80}, QtConnectionsMapEntry {1});
    a->setConnections(map);
    QCOMPARE(pack.connectionsMap(), map);
    QCOMPARE(deltas.count(), 1);
    QCOMPARE(pack.item(4).data(), a.data());
    QCOMPARE(pack.items().size(), 1);
    // The pack's own id is 0, separate from its item's id of 4.
    QCOMPARE(pack.id(), qint64(0));
}

void TestAbstractNetworkConsumersWithExtraTasksPack::testRunningFromAnotherThread()
{
    AbstractNetworkConsumersWithExtraTasksPack pack;
    QThread worker;
    // The shared pointer deletes through deleteLater, so the object is destroyed by its own
    // thread's event loop rather than on the test thread. It is moved to the worker before the
    // thread starts.
    auto a = QSharedPointer<FakeDownload>(new FakeDownload(1), &QObject::deleteLater);
    a->moveToThread(&worker);
    worker.start();
    pack.addItem(a);
    QSignalSpy running(&pack, &AbstractNetworkConsumersWithExtraTasksPack::running);
    FakeDownload* raw = a.data();
    // This call is queued onto the worker thread. The item's running signal then crosses back to
    // the pack on the test thread, so QTRY_COMPARE waits for each one.
    QMetaObject::invokeMethod(raw, [raw]() { raw->setRunning(true); });
    QTRY_COMPARE(running.count(), 1);
    QMetaObject::invokeMethod(raw, [raw]() { raw->setRunning(false); });
    QTRY_COMPARE(running.count(), 2);
    QCOMPARE(runningValues(running), (QList<bool> {true, false}));
    // The item is removed before the last reference is dropped, so the pack neither holds nor
    // follows the object while its deleteLater is pending. quit and wait must finish before worker
    // leaves scope, since destroying a running QThread is fatal.
    pack.removeItem(1);
    a.reset();
    worker.quit();
    worker.wait();
}

QTEST_GUILESS_MAIN(TestAbstractNetworkConsumersWithExtraTasksPack)
#include "TestAbstractNetworkConsumersWithExtraTasksPack.moc"
