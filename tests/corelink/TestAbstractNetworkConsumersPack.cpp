// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QSignalSpy>
#include <QtTest>

#include "corelink/AbstractNetworkConsumersPack.h"
#include "support/FakeDownload.h"

namespace
{
using ItemPtr = AbstractNetworkConsumersPack::ItemPtr;

// One connection entry to a host named after the id on port 443, so different ids never share a
// host key.
QtConnectionsMap oneConnection(qint64 id)
{
    QtConnectionsMap map;
    map.insert(QtHostAndPort {QStringLiteral("host%1.example").arg(id), 443}, QtConnectionsMapEntry {1});
    return map;
}

/** A pack of fake downloads with the given ids; active ones hold a connection. */
struct PackFixture
{
    AbstractNetworkConsumersPack pack;
    QVector<QSharedPointer<FakeDownload>> items;

    // Creates a fake with the given incoming and outgoing speeds; an active fake gets one
    // connection, and having connections is what the speed and limit tests below treat as active.
    QSharedPointer<FakeDownload> add(qint64 id, bool active, qint64 speed0 = 0, qint64 speed1 = 0)
    {
        auto item = QSharedPointer<FakeDownload>::create(id);
        item->setSpeed(NetworkTrafficDirection::Incoming, speed0);
        item->setSpeed(NetworkTrafficDirection::Outgoing, speed1);
        if (active) {
            item->setConnections(oneConnection(id));
        }
        items.append(item);
        pack.addItem(item);
        return item;
    }
};

NetworkUsageSettings limits(qint64 in, qint64 out, int connections, int perHost = 0)
{
    NetworkUsageSettings settings;
    settings.incomingSpeedLimit = in;
    settings.outgoingSpeedLimit = out;
    settings.connectionsLimit = connections;
    settings.perHostConnectionsLimit = perHost;
    return settings;
}
} // namespace

// Tests of the network consumers pack: ordering and lookup by id, settings given to items, batch
// add and removal signals, merged connections and speeds, how speed and connection limits are
// shared among busy items, and how the pack keeps its items' last error.
class TestAbstractNetworkConsumersPack : public QObject
{
    Q_OBJECT

private slots:
    void testItemsSortedById();
    void testAddGivesNetworkSettings();
    void testRemoveUnknownId();
    void testAddAndRemoveMany();
    void testConnectionsMerged();
    void testSpeedCountsActiveItemsOnly();
    void testBusyThreshold_data();
    void testBusyThreshold();
    void testWorkedExample();
    void testOneBusyItemGetsFullLimits();
    void testConnectionLimitNeverZero();
    void testSecondLimitAndFlagNeverDivided();
    void testLiftedLimitResetsEveryItem();
    void testChangedLimitLeavesInactiveItems();
    void testEqualLimitsChangeNothing();
    void testLastResultFromItemLettingGo();
    void testSuccessDoesNotReplaceAnotherError();
    void testLastResultAdoptedAfterRemoval();
    void testClearLastError();
    void testSignalWithoutSenderIgnored();
};

void TestAbstractNetworkConsumersPack::testItemsSortedById()
{
    PackFixture f;
    f.add(7, false);
    f.add(2, false);
    f.add(5, false);
    // Items are listed by id whatever the order of adding; item(5) is the third fake added, an
    // unknown id gives null, and a default pack has id 0.
    QCOMPARE(f.pack.itemsIds(), (QVector<qint64> {2, 5, 7}));
    QCOMPARE(f.pack.item(5).data(), f.items.at(2).data());
    QVERIFY(f.pack.item(6).isNull());
    QCOMPARE(f.pack.size(), 3);
    QVERIFY(!f.pack.empty());
    QCOMPARE(f.pack.id(), qint64(0));
}

void TestAbstractNetworkConsumersPack::testAddGivesNetworkSettings()
{
    PackFixture f;
    AbstractNetworkConsumerSettings settings;
    settings.userAgent = QStringLiteral("Tavora/1");
    // Network settings set before an item is added reach it on adding, and later changes reach
    // items already present.
    f.pack.setNetworkSettings(settings);
    auto item = f.add(1, false);
    QCOMPARE(item->networkSettings().userAgent, QStringLiteral("Tavora/1"));
    settings.userAgent = QStringLiteral("Tavora/2");
    f.pack.setNetworkSettings(settings);
    QCOMPARE(item->networkSettings().userAgent, QStringLiteral("Tavora/2"));
}

void TestAbstractNetworkConsumersPack::testRemoveUnknownId()
{
    PackFixture f;
    f.add(1, false);
    QSignalSpy removed(&f.pack, &AbstractNetworkConsumersPack::itemRemoved);
    QSignalSpy removedMany(&f.pack, &AbstractNetworkConsumersPack::itemsRemoved);
    // Removing an unknown id alone emits nothing.
    f.pack.removeItem(9);
    QCOMPARE(removed.count(), 0);
    f.pack.removeItems({9, 1});
    QCOMPARE(removedMany.count(), 1);
    // removeItems emits once with the ids as given, the unknown 9 included, while still removing
    // 1.
    QCOMPARE(removedMany.at(0).at(0).value<QVector<qint64>>(), (QVector<qint64> {9, 1}));
    QVERIFY(f.pack.empty());
}

void TestAbstractNetworkConsumersPack::testAddAndRemoveMany()
{
    AbstractNetworkConsumersPack pack;
    QSignalSpy added(&pack, &AbstractNetworkConsumersPack::itemsAdded);
    QSignalSpy addedOne(&pack, &AbstractNetworkConsumersPack::itemAdded);
    pack.addItems({ItemPtr(new FakeDownload(3)), ItemPtr(new FakeDownload(1))});
    QCOMPARE(added.count(), 1);
    QCOMPARE(addedOne.count(), 0);
    // A batch add emits only itemsAdded, with the ids in the order given, while itemsIds stays
    // sorted.
    QCOMPARE(added.at(0).at(0).value<QVector<qint64>>(), (QVector<qint64> {3, 1}));
    QCOMPARE(pack.itemsIds(), (QVector<qint64> {1, 3}));
    QSignalSpy removedOne(&pack, &AbstractNetworkConsumersPack::itemRemoved);
    pack.removeItem(3);
    QCOMPARE(removedOne.count(), 1);
    QCOMPARE(pack.itemsIds(), (QVector<qint64> {1}));
}

void TestAbstractNetworkConsumersPack::testConnectionsMerged()
{
    PackFixture f;
    QSignalSpy deltas(&f.pack, &AbstractNetworkConsumersPack::connectionsMapChangedDelta);
    auto a = f.add(1, true);
    f.add(2, true);
    QCOMPARE(f.pack.connectionsMap().size(), 2);
    // Each active item adding its connection emits one delta; a losing its connection and the
    // removal of item 2 add one each, four in all, leaving the map empty.
    QCOMPARE(deltas.count(), 2);
    a->setConnections(QtConnectionsMap());
    QCOMPARE(f.pack.connectionsMap().size(), 1);
    f.pack.removeItem(2);
    QVERIFY(f.pack.connectionsMap().isEmpty());
    QCOMPARE(deltas.count(), 4);
}

void TestAbstractNetworkConsumersPack::testSpeedCountsActiveItemsOnly()
{
    PackFixture f;
    f.add(1, true, 300, 10);
    f.add(2, false, 1000, 1000);
    auto c = f.add(3, true, 50, 5);
    // Only items with connections count: 300 + 50 incoming and 10 + 5 outgoing; item 2's 1000 is
    // left out, and once c has no connections the incoming sum drops to 300.
    QCOMPARE(f.pack.speed(NetworkTrafficDirection::Incoming), qint64(350));
    QCOMPARE(f.pack.speed(NetworkTrafficDirection::Outgoing), qint64(15));
    c->setConnections(QtConnectionsMap());
    QCOMPARE(f.pack.speed(NetworkTrafficDirection::Incoming), qint64(300));
}

void TestAbstractNetworkConsumersPack::testBusyThreshold_data()
{
    // An item counts as busy above the threshold; two busy items halve the limit.
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("threshold");
    // The threshold depends on the incoming limit: 100 with none, 0 at 50, 50 at 5000, 100 at
    // 20000.
    QTest::addRow("no limit") << qint64(0) << qint64(100);
    QTest::addRow("50") << qint64(50) << qint64(0);
    QTest::addRow("5000") << qint64(5000) << qint64(50);
    QTest::addRow("20000") << qint64(20000) << qint64(100);
}

void TestAbstractNetworkConsumersPack::testBusyThreshold()
{
    QFETCH(qint64, limit);
    QFETCH(qint64, threshold);
    // One item just above the threshold and one at it: only the first is busy, so nothing is divided.
    PackFixture f;
    // The connection count differs on each call (8, 9, 10), so every call is a real change that
    // reaches the active items.
    f.pack.setNetworkUsageSettings(limits(limit, 0, 8));
    auto above = f.add(1, true, threshold + 1);
    auto at = f.add(2, true, threshold);
    f.pack.setNetworkUsageSettings(limits(limit, 0, 9));
    // Only one item is busy, so both get the full 9.
    QCOMPARE(above->networkUsageSettings().connectionsLimit, 9);
    QCOMPARE(at->networkUsageSettings().connectionsLimit, 9);
    // Both above it: two busy items share the connection limit.
    at->setSpeed(NetworkTrafficDirection::Incoming, threshold + 1);
    f.pack.setNetworkUsageSettings(limits(limit, 0, 10));
    // Two busy items share 10 connections: 10 / 2 = 5 each.
    QCOMPARE(above->networkUsageSettings().connectionsLimit, 5);
    QCOMPARE(at->networkUsageSettings().connectionsLimit, 5);
}

void TestAbstractNetworkConsumersPack::testWorkedExample()
{
    PackFixture f;
    auto a = f.add(1, true, 500);
    auto b = f.add(2, true, 5);
    auto c = f.add(3, true, 20);
    // Each item first has its own outgoing limit 77, 4 connections and local traffic limiting.
    NetworkUsageSettings own = limits(0, 77, 4);
    own.limitLocalTraffic = true;
    for (const auto& item : {a, b, c}) {
        item->setNetworkUsageSettings(own);
    }
    f.pack.setNetworkUsageSettings(limits(1000, 0, 0));
    for (const auto& item : {a, b, c}) {
        const NetworkUsageSettings got = item->networkUsageSettings();
        // The pack's 1000 incoming is halved to 500, so two of the three items count as busy; the
        // pack's zero outgoing and connection limits leave each item's own 77, 4 and flag in
        // place.
        QCOMPARE(got.incomingSpeedLimit, qint64(500));
        QCOMPARE(got.outgoingSpeedLimit, qint64(77));
        QCOMPARE(got.connectionsLimit, 4);
        QCOMPARE(got.limitLocalTraffic, true);
    }
}

void TestAbstractNetworkConsumersPack::testOneBusyItemGetsFullLimits()
{
    PackFixture f;
    auto busy = f.add(1, true, 5000);
    auto idle = f.add(2, true, 1);
    f.pack.setNetworkUsageSettings(limits(1000, 2000, 6));
    for (const auto& item : {busy, idle}) {
        // With one busy item nothing is divided: both items, the idle one too, get exactly the
        // pack's limits.
        QCOMPARE(item->networkUsageSettings(), limits(1000, 2000, 6));
    }
}

void TestAbstractNetworkConsumersPack::testConnectionLimitNeverZero()
{
    PackFixture f;
    QVector<QSharedPointer<FakeDownload>> busy;
    for (int id = 1; id <= 4; ++id) {
        busy.append(f.add(id, true, 1000));
    }
    f.pack.setNetworkUsageSettings(limits(0, 0, 3));
    for (const auto& item : busy) {
        // 3 connections over 4 busy items would give 0 by integer division; each gets 1 instead.
        QCOMPARE(item->networkUsageSettings().connectionsLimit, 1);
    }
}

void TestAbstractNetworkConsumersPack::testSecondLimitAndFlagNeverDivided()
{
    PackFixture f;
    auto a = f.add(1, true, 1000);
    auto b = f.add(2, true, 1000);
    NetworkUsageSettings packLimits = limits(0, 0, 0, 6);
    packLimits.limitLocalTraffic = true;
    f.pack.setNetworkUsageSettings(packLimits);
    for (const auto& item : {a, b}) {
        // The per-host limit reaches each busy item undivided, 6 each, while the pack's local
        // traffic flag is not passed on: items keep false.
        QCOMPARE(item->networkUsageSettings().perHostConnectionsLimit, 6);
        QCOMPARE(item->networkUsageSettings().limitLocalTraffic, false);
    }
}

void TestAbstractNetworkConsumersPack::testLiftedLimitResetsEveryItem()
{
    PackFixture f;
    auto active = f.add(1, true, 1000);
    auto inactive = f.add(2, false);
    f.pack.setNetworkUsageSettings(limits(1000, 0, 0));
    // inactive gets its own 333 after the pack's limit was set.
    inactive->setNetworkUsageSettings(limits(333, 0, 0));
    QCOMPARE(active->networkUsageSettings().incomingSpeedLimit, qint64(1000));
    f.pack.setNetworkUsageSettings(limits(0, 0, 0));
    QCOMPARE(active->networkUsageSettings().incomingSpeedLimit, qint64(0));
    // Lifting the limit to 0 resets every item, the inactive one's 333 included.
    QCOMPARE(inactive->networkUsageSettings().incomingSpeedLimit, qint64(0));
}

void TestAbstractNetworkConsumersPack::testChangedLimitLeavesInactiveItems()
{
    PackFixture f;
    auto active = f.add(1, true, 1000);
    auto inactive = f.add(2, false);
    inactive->setNetworkUsageSettings(limits(333, 0, 0));
    f.pack.setNetworkUsageSettings(limits(1000, 0, 0));
    f.pack.setNetworkUsageSettings(limits(2000, 0, 0));
    QCOMPARE(active->networkUsageSettings().incomingSpeedLimit, qint64(2000));
    // A limit changed from 1000 to 2000 reaches the active item only; the inactive one keeps its
    // own 333.
    QCOMPARE(inactive->networkUsageSettings().incomingSpeedLimit, qint64(333));
}

void TestAbstractNetworkConsumersPack::testEqualLimitsChangeNothing()
{
    PackFixture f;
    auto active = f.add(1, true, 1000);
    f.pack.setNetworkUsageSettings(limits(1000, 0, 0));
    const int calls = active->usageSettingsCalls();
    f.pack.setNetworkUsageSettings(limits(1000, 0, 0));
    // Setting the same limits again makes no call on the item.
    QCOMPARE(active->usageSettingsCalls(), calls);
}

void TestAbstractNetworkConsumersPack::testLastResultFromItemLettingGo()
{
    PackFixture f;
    auto a = f.add(1, true);
    a->setLastError(AbstractError(5, "GenericError", "f.cpp,1", "refused"));
    // The item's error stays its own while it is active; the pack takes it only when the item has
    // no connections left.
    QCOMPARE(f.pack.lastError().code, 0);
    a->setConnections(QtConnectionsMap());
    QCOMPARE(f.pack.lastError().code, 5);
    // The same item succeeding later replaces its own error.
    a->setConnections(oneConnection(1));
    a->setLastError(AbstractError());
    a->setConnections(QtConnectionsMap());
    QCOMPARE(f.pack.lastError().code, 0);
}

void TestAbstractNetworkConsumersPack::testSuccessDoesNotReplaceAnotherError()
{
    PackFixture f;
    auto failing = f.add(1, true);
    auto fine = f.add(2, true);
    failing->setLastError(AbstractError(5, "GenericError", "f.cpp,1", "refused"));
    failing->setConnections(QtConnectionsMap());
    fine->setConnections(QtConnectionsMap());
    // fine finishing without an error afterwards leaves failing's 5 in place.
    QCOMPARE(f.pack.lastError().code, 5);
}

void TestAbstractNetworkConsumersPack::testLastResultAdoptedAfterRemoval()
{
    PackFixture f;
    auto first = f.add(1, true);
    auto second = f.add(2, false);
    auto third = f.add(3, false);
    first->setLastError(AbstractError(5, "GenericError", "f.cpp,1", "first"));
    first->setConnections(QtConnectionsMap());
    third->setLastError(AbstractError(7, "QtFileError", "f.cpp,2", "third"));
    f.pack.removeItem(1);
    // Removing the item whose error the pack held makes it adopt the error 7 of a remaining item,
    // third, even though third never had connections.
    QCOMPARE(f.pack.lastError().code, 7);
    QCOMPARE(f.pack.lastError().text, QByteArray("third"));
    f.pack.removeItem(3);
    // With third gone only second remains, which has no error, so the result is 0; the QVERIFY
    // below just uses second.
    QCOMPARE(f.pack.lastError().code, 0);
    QVERIFY(second);
}

void TestAbstractNetworkConsumersPack::testClearLastError()
{
    PackFixture f;
    auto a = f.add(1, true);
    a->setLastError(AbstractError(5, "GenericError", "f.cpp,1", "refused"));
    a->setConnections(QtConnectionsMap());
    f.pack.clearLastError();
    // clearLastError empties the pack's result and also the item's own error.
    QCOMPARE(f.pack.lastError(), AbstractError());
    QCOMPARE(a->lastError().code, 0);
}

void TestAbstractNetworkConsumersPack::testSignalWithoutSenderIgnored()
{
    PackFixture f;
    f.add(1, true);
    // Invoked directly, as a queued call with no sender would be: nothing changes.
    QVERIFY(QMetaObject::invokeMethod(&f.pack, "onItemConnectionsMapChangedDelta", Qt::DirectConnection,
        Q_ARG(QtConnectionsMap, QtConnectionsMap())));
    // Called directly the slot has no sender, so it leaves the map alone: item 1's single entry
    // stays.
    QCOMPARE(f.pack.speed(NetworkTrafficDirection::Incoming), qint64(0));
    QCOMPARE(f.pack.connectionsMap().size(), 1);
}

QTEST_GUILESS_MAIN(TestAbstractNetworkConsumersPack)
#include "TestAbstractNetworkConsumersPack.moc"
