// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include "corelink/AbstractNetworkConsumersStats.h"
#include "support/FakeDownload.h"

namespace
{
// Builds a map with a single entry, for the given host on port 443 with the given count. Tests
// compare whole maps, so every expected state and delta goes through here. For example, mapOf("a",
// -2) is the delta expected when a consumer holding two connections to "a" leaves.
QtConnectionsMap mapOf(const char* host, int count)
{
    QtConnectionsMap map;
    map.insert(QtHostAndPort {QString::fromLatin1(host), 443}, QtConnectionsMapEntry {count});
    return map;
}

/** A consumer that lives on a thread of its own until the object goes. */
class ConsumerOnWorker
{
public:
    // The consumer is created without a parent so that moveToThread can move it. Its deletion is
    // tied to the thread's finished signal, so it is destroyed through deleteLater once the worker
    // stops, not by this object.
    ConsumerOnWorker()
        : consumer(new FakeDownload(1))
    {
        consumer->moveToThread(&m_worker);
        QObject::connect(&m_worker, &QThread::finished, consumer, &QObject::deleteLater);
        m_worker.start();
    }
    ~ConsumerOnWorker()
    {
        // quit then wait blocks until the worker loop has ended, which emits finished and so hands
        // the consumer to deleteLater. Tests declare stats before the worker, so the worker, and
        // with it the consumer, goes first.
        m_worker.quit();
        m_worker.wait();
    }
    // Copies are ruled out: each object owns one running thread and the one consumer living on it.
    ConsumerOnWorker(const ConsumerOnWorker&) = delete;
    ConsumerOnWorker& operator=(const ConsumerOnWorker&) = delete;

    /** Changes the connections on the consumer's thread, where the map is made as well. */
    void setConnections(const char* host, int count)
    {
        // Only the raw pointer and the arguments are captured. host must be a string that outlives
        // the call, such as a literal, because the map is built later on the worker.
        FakeDownload* target = consumer;
        // With no connection type given, the call is queued because the target lives on the worker
        // thread. Both the map and the connection change are therefore made there, and the
        // resulting delta has to cross back to stats on the test thread.
        QMetaObject::invokeMethod(target, [target, host, count]() { target->setConnections(mapOf(host, count)); });
    }

    // The pointer never changes after construction. Ownership rests with the worker's
    // finished/deleteLater link, not with this object.
    FakeDownload* const consumer;

private:
    QThread m_worker;
};
} // namespace

class TestAbstractNetworkConsumersStats : public QObject
{
    Q_OBJECT

private slots:
    // First: a signal spy registers the delta's type itself and would hide a missing registration.
    void testDeltaFromAnotherThreadWithoutSpy();
    void testQueuedDownloadCommand();
    void testRegisterEmptyConsumerIsSilent();
    void testRegisterAndUnregisterDeltas();
    void testDeltasFollowTheConsumer();
    void testUnregisteredConsumerIsNotFollowed();
    void testDeltaFromAnotherThread();
};

// No QSignalSpy is attached here, so nothing else registers the delta's type. The delta comes from
// the worker thread, and connectionsMap only reaches the expected value if that cross-thread
// delivery succeeds. QTRY_COMPARE spins the event loop until it does or the wait times out.
void TestAbstractNetworkConsumersStats::testDeltaFromAnotherThreadWithoutSpy()
{
    AbstractNetworkConsumersStats stats;
    ConsumerOnWorker worker;
    stats.registerConsumer(worker.consumer, true);

    worker.setConnections("a", 4);
    QTRY_COMPARE(stats.connectionsMap(), mapOf("a", 4));
}

// Invoking by name with a queued connection requires doCommand to be invokable and
// AbstractDownloadCommand to be known to the meta-type system. The command only arrives once the
// event loop runs, hence QTRY_COMPARE.
void TestAbstractNetworkConsumersStats::testQueuedDownloadCommand()
{
    FakeDownload download(1);
    QVERIFY(QMetaObject::invokeMethod(
        &download, "doCommand", Qt::QueuedConnection, Q_ARG(AbstractDownloadCommand, AbstractDownloadCommand::Stop)));
    QTRY_COMPARE(download.commands(), QVector<AbstractDownloadCommand> {AbstractDownloadCommand::Stop});
}

void TestAbstractNetworkConsumersStats::testRegisterEmptyConsumerIsSilent()
{
    AbstractNetworkConsumersStats stats;
    FakeDownload consumer(1);
    QSignalSpy deltas(&stats, &AbstractNetworkConsumersStats::connectionsMapChangedDelta);
    // The consumer holds no connections, so registering and then unregistering it is expected to
    // emit no delta at all, not even an empty one.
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
    // The connections exist before registration. Registering is expected to add them as one delta
    // of +2, and unregistering to take them out as one delta of -2.
    consumer.setConnections(mapOf("a", 2));
    QSignalSpy deltas(&stats, &AbstractNetworkConsumersStats::connectionsMapChangedDelta);
    stats.registerConsumer(&consumer, true);
    QCOMPARE(stats.connectionsMap(), mapOf("a", 2));
    stats.registerConsumer(&consumer, false);
    QVERIFY(stats.connectionsMap().isEmpty());
    QCOMPARE(deltas.count(), 2);
    QCOMPARE(deltas.at(0).at(0).value<QtConnectionsMap>(), mapOf("a", 2));
    // Deltas carry signed counts per host, so the removal shows up as -2 for "a", not as an empty
    // map.
    QCOMPARE(deltas.at(1).at(0).value<QtConnectionsMap>(), mapOf("a", -2));
}

void TestAbstractNetworkConsumersStats::testDeltasFollowTheConsumer()
{
    AbstractNetworkConsumersStats stats;
    FakeDownload first(1);
    FakeDownload second(2);
    stats.registerConsumer(&first, true);
    stats.registerConsumer(&second, true);
    // The spy is attached after both registrations, so the three deltas counted are +1 from first,
    // +2 from second, and -1 when first clears its map.
    QSignalSpy deltas(&stats, &AbstractNetworkConsumersStats::connectionsMapChangedDelta);
    first.setConnections(mapOf("a", 1));
    second.setConnections(mapOf("a", 2));
    QCOMPARE(stats.connectionsMap(), mapOf("a", 3));
    // An empty map from first is expected to yield a delta of minus its previous count: 3 + (-1)
    // leaves only second's 2.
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
    // If the unregistered consumer were still followed, going from 1 to 5 would add a delta of +4.
    // The empty state shows that it is not followed.
    consumer.setConnections(mapOf("a", 5));
    QVERIFY(stats.connectionsMap().isEmpty());
}

void TestAbstractNetworkConsumersStats::testDeltaFromAnotherThread()
{
    AbstractNetworkConsumersStats stats;
    ConsumerOnWorker worker;
    stats.registerConsumer(worker.consumer, true);
    // The spy is attached after registration, so only the deltas from the two connection changes
    // are counted.
    QSignalSpy deltas(&stats, &AbstractNetworkConsumersStats::connectionsMapChangedDelta);

    worker.setConnections("a", 4);
    QTRY_COMPARE(deltas.count(), 1);
    QCOMPARE(stats.connectionsMap(), mapOf("a", 4));
    QCOMPARE(deltas.at(0).at(0).value<QtConnectionsMap>(), mapOf("a", 4));
    // This is checked after the first cross-thread delta has arrived, at which point the map type
    // is expected to be registered.
    QVERIFY(QMetaType::type("QtConnectionsMap") != QMetaType::UnknownType);

    worker.setConnections("a", 1);
    QTRY_COMPARE(deltas.count(), 2);
    QCOMPARE(stats.connectionsMap(), mapOf("a", 1));
    // Going from 4 to 1 is reported as the difference -3, not as the new total. The state becomes
    // 4 + (-3) = 1.
    QCOMPARE(deltas.at(1).at(0).value<QtConnectionsMap>(), mapOf("a", -3));
}

QTEST_GUILESS_MAIN(TestAbstractNetworkConsumersStats)
#include "TestAbstractNetworkConsumersStats.moc"
