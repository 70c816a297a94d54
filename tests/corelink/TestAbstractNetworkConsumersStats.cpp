// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include "corelink/AbstractNetworkConsumersStats.h"
#include "support/FakeDownload.h"

namespace
{
QtConnectionsMap mapOf(const char* host, int count)
{
    QtConnectionsMap map;
    map.insert(QtHostAndPort {QString::fromLatin1(host), 443}, QtConnectionsMapEntry {count});
    return map;
}
} // namespace

class TestAbstractNetworkConsumersStats : public QObject
{
    Q_OBJECT

private slots:
    void testRegisterEmptyConsumerIsSilent();
    void testRegisterAndUnregisterDeltas();
    void testDeltasFollowTheConsumer();
    void testUnregisteredConsumerIsNotFollowed();
    void testDeltaFromAnotherThread();
};

void TestAbstractNetworkConsumersStats::testRegisterEmptyConsumerIsSilent()
{
    AbstractNetworkConsumersStats stats;
    FakeDownload consumer(1);
    QSignalSpy deltas(&stats, &AbstractNetworkConsumersStats::connectionsMapChangedDelta);
    stats.registerConsumer(&consumer, true);
    stats.registerConsumer(&consumer, false);
    QCOMPARE(deltas.count(), 0);
    QVERIFY(stats.connectionsMap().isEmpty());
    // Unregistering dropped the connection: later deltas are not followed.
    consumer.setConnections(mapOf("a", 1));
    QCOMPARE(deltas.count(), 0);
}

void TestAbstractNetworkConsumersStats::testRegisterAndUnregisterDeltas()
{
    AbstractNetworkConsumersStats stats;
    FakeDownload consumer(1);
    consumer.setConnections(mapOf("a", 2));
    QSignalSpy deltas(&stats, &AbstractNetworkConsumersStats::connectionsMapChangedDelta);
    stats.registerConsumer(&consumer, true);
    QCOMPARE(stats.connectionsMap(), mapOf("a", 2));
    stats.registerConsumer(&consumer, false);
    QVERIFY(stats.connectionsMap().isEmpty());
    QCOMPARE(deltas.count(), 2);
    QCOMPARE(deltas.at(0).at(0).value<QtConnectionsMap>(), mapOf("a", 2));
    QCOMPARE(deltas.at(1).at(0).value<QtConnectionsMap>(), mapOf("a", -2));
}

void TestAbstractNetworkConsumersStats::testDeltasFollowTheConsumer()
{
    AbstractNetworkConsumersStats stats;
    FakeDownload first(1);
    FakeDownload second(2);
    stats.registerConsumer(&first, true);
    stats.registerConsumer(&second, true);
    QSignalSpy deltas(&stats, &AbstractNetworkConsumersStats::connectionsMapChangedDelta);
    first.setConnections(mapOf("a", 1));
    second.setConnections(mapOf("a", 2));
    QCOMPARE(stats.connectionsMap(), mapOf("a", 3));
    first.setConnections(QtConnectionsMap());
    QCOMPARE(stats.connectionsMap(), mapOf("a", 2));
    QCOMPARE(deltas.count(), 3);
    QCOMPARE(deltas.at(2).at(0).value<QtConnectionsMap>(), mapOf("a", -1));
    // A consumer that leaves while it holds connections takes them out of the state.
    stats.registerConsumer(&second, false);
    QVERIFY(stats.connectionsMap().isEmpty());
}

void TestAbstractNetworkConsumersStats::testUnregisteredConsumerIsNotFollowed()
{
    AbstractNetworkConsumersStats stats;
    FakeDownload consumer(1);
    consumer.setConnections(mapOf("a", 1));
    stats.registerConsumer(&consumer, true);
    stats.registerConsumer(&consumer, false);
    consumer.setConnections(mapOf("a", 5));
    QVERIFY(stats.connectionsMap().isEmpty());
}

void TestAbstractNetworkConsumersStats::testDeltaFromAnotherThread()
{
    AbstractNetworkConsumersStats stats;
    QThread worker;
    auto* consumer = new FakeDownload(1);
    consumer->moveToThread(&worker);
    connect(&worker, &QThread::finished, consumer, &QObject::deleteLater);
    worker.start();
    stats.registerConsumer(consumer, true);
    QSignalSpy deltas(&stats, &AbstractNetworkConsumersStats::connectionsMapChangedDelta);

    QMetaObject::invokeMethod(consumer, [consumer]() { consumer->setConnections(mapOf("a", 4)); });
    QTRY_COMPARE(deltas.count(), 1);
    QCOMPARE(stats.connectionsMap(), mapOf("a", 4));
    QCOMPARE(deltas.at(0).at(0).value<QtConnectionsMap>(), mapOf("a", 4));
    QVERIFY(QMetaType::type("QtConnectionsMap") != QMetaType::UnknownType);

    QMetaObject::invokeMethod(consumer, [consumer]() { consumer->setConnections(mapOf("a", 1)); });
    QTRY_COMPARE(deltas.count(), 2);
    QCOMPARE(stats.connectionsMap(), mapOf("a", 1));
    QCOMPARE(deltas.at(1).at(0).value<QtConnectionsMap>(), mapOf("a", -3));

    worker.quit();
    worker.wait();
}

QTEST_GUILESS_MAIN(TestAbstractNetworkConsumersStats)
#include "TestAbstractNetworkConsumersStats.moc"
