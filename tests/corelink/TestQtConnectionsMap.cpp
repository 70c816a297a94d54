// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "corelink/QtConnectionsMap.h"

namespace
{
// Checks the connection-count map keyed by host and port: how a key hashes and compares, how count
// maps are merged, negated and diffed, and how a key is built from a URL. key and mapOf build
// fixtures, and each _data slot feeds QTest rows to the slot of the same name. The tests pin down
// two rules. A count that reaches zero leaves the map, while a negative count stays. So
// connectionsMapDelta of a map against itself is empty, and merging a delta into the first map
// gives exactly the second.
QtHostAndPort key(const char* host, int port)
{
    return QtHostAndPort {QString::fromLatin1(host), port};
}

// Every entry gets port 80, so maps built here differ only in host names and counts.
QtConnectionsMap mapOf(std::initializer_list<std::pair<const char*, int>> counts)
{
    QtConnectionsMap map;
    for (const auto& [host, count] : counts) {
        map.insert(key(host, 80), QtConnectionsMapEntry {count});
    }
    return map;
}
} // namespace

class TestQtConnectionsMap : public QObject
{
    Q_OBJECT

private slots:
    void testHash_data();
    void testHash();
    void testKeyEquality_data();
    void testKeyEquality();
    void testMerge_data();
    void testMerge();
    void testNegate();
    void testDelta();
    void testKeyOfUrl_data();
    void testKeyOfUrl();
};

void TestQtConnectionsMap::testHash_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<uint>("seed");
    // The no-port row uses -1 and the empty-host row a null QString, so the formula must also hold
    // for both edge keys.
    QTest::addRow("plain") << QStringLiteral("example.org") << 80 << 0u;
    QTest::addRow("seeded") << QStringLiteral("example.org") << 443 << 0x9e3779b9u;
    QTest::addRow("no port") << QStringLiteral("local_ui") << -1 << 7u;
    QTest::addRow("empty host") << QString() << 8080 << 1u;
}

void TestQtConnectionsMap::testHash()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(uint, seed);
    const uint hostHash = qHash(host, seed);
    // The host hash is rotated by 16 bits and XORed with the port. For port -1 the cast gives
    // 0xFFFFFFFF, so every bit of the rotated hash flips.
    const uint expected = ((hostHash << 16) | (hostHash >> 16)) ^ static_cast<uint>(port);
    QCOMPARE(qHash(QtHostAndPort {host, port}, seed), expected);
}

void TestQtConnectionsMap::testKeyEquality_data()
{
    QTest::addColumn<QString>("hostA");
    QTest::addColumn<int>("portA");
    QTest::addColumn<QString>("hostB");
    QTest::addColumn<int>("portB");
    QTest::addColumn<bool>("equal");
    QTest::addRow("same") << "a.example" << 80 << "a.example" << 80 << true;
    QTest::addRow("ports 80 and 443") << "a.example" << 80 << "a.example" << 443 << false;
    // Hosts compare case-sensitively when the key is built directly.
    QTest::addRow("host case") << "A.example" << 80 << "a.example" << 80 << false;
    // A port of -1 is not read as the scheme's default, so 443 and -1 give two keys.
    QTest::addRow("explicit default port") << "a.example" << 443 << "a.example" << -1 << false;
}

void TestQtConnectionsMap::testKeyEquality()
{
    QFETCH(QString, hostA);
    QFETCH(int, portA);
    QFETCH(QString, hostB);
    QFETCH(int, portB);
    QFETCH(bool, equal);
    QtConnectionsMap map;
    map.insert(QtHostAndPort {hostA, portA}, QtConnectionsMapEntry {1});
    map.insert(QtHostAndPort {hostB, portB}, QtConnectionsMapEntry {1});
    // Inserting equal keys leaves one entry, so the size shows whether the map itself treats the
    // keys as equal, apart from operator==.
    QCOMPARE(map.size(), equal ? 1 : 2);
    QCOMPARE((QtHostAndPort {hostA, portA} == QtHostAndPort {hostB, portB}), equal);
}

void TestQtConnectionsMap::testMerge_data()
{
    QTest::addColumn<QtConnectionsMap>("state");
    QTest::addColumn<QtConnectionsMap>("delta");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QtConnectionsMap>("expected");
    QTest::addRow("a count reaching 0 goes")
        << mapOf({{"a", 1}, {"b", 3}}) << mapOf({{"a", -1}}) << true << mapOf({{"b", 3}});
    // With an empty state, a delta of -1 is stored as -1, neither dropped nor raised to 0.
    QTest::addRow("deltas are not clamped") << QtConnectionsMap() << mapOf({{"c", -1}}) << true << mapOf({{"c", -1}});
    QTest::addRow("adding a new key") << mapOf({{"a", 1}}) << mapOf({{"b", 2}}) << true << mapOf({{"a", 1}, {"b", 2}});
    // With add false each delta count is subtracted: a goes 2 - 2 = 0 and is removed, and b goes 1
    // - 3 = -2 and stays.
    QTest::addRow("subtracting") << mapOf({{"a", 2}, {"b", 1}}) << mapOf({{"a", 2}, {"b", 3}}) << false
                                 << mapOf({{"b", -2}});
    QTest::addRow("empty delta") << mapOf({{"a", 2}}) << QtConnectionsMap() << false << mapOf({{"a", 2}});
}

void TestQtConnectionsMap::testMerge()
{
    QFETCH(QtConnectionsMap, state);
    QFETCH(QtConnectionsMap, delta);
    QFETCH(bool, add);
    QFETCH(QtConnectionsMap, expected);
    mergeConnectionsMap(state, delta, add);
    QCOMPARE(state, expected);
}

void TestQtConnectionsMap::testNegate()
{
    // Each count flips sign, and an empty map stays empty.
    QCOMPARE(negatedConnectionsMap(mapOf({{"a", 2}, {"b", -3}})), mapOf({{"a", -2}, {"b", 3}}));
    QVERIFY(negatedConnectionsMap(QtConnectionsMap()).isEmpty());
}

void TestQtConnectionsMap::testDelta()
{
    const QtConnectionsMap from = mapOf({{"a", 2}, {"b", 1}});
    const QtConnectionsMap to = mapOf({{"a", 1}, {"c", 4}});
    // The delta is to minus from for each key: a is 1 - 2 = -1, b is missing from to and gives -1,
    // and c is missing from from and gives 4.
    QCOMPARE(connectionsMapDelta(from, to), mapOf({{"a", -1}, {"b", -1}, {"c", 4}}));
    QtConnectionsMap state = from;
    // Merging the delta back into from with add true must give exactly to, with the entries that
    // reached zero gone.
    mergeConnectionsMap(state, connectionsMapDelta(from, to), true);
    QCOMPARE(state, to);
    QVERIFY(connectionsMapDelta(to, to).isEmpty());
}

void TestQtConnectionsMap::testKeyOfUrl_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addRow("no port") << QUrl(QStringLiteral("https://a.example/x")) << "a.example" << -1;
    // The port is kept as written: an explicit 443 stays 443 and no port stays -1, so these two
    // URLs give different keys.
    QTest::addRow("explicit default port") << QUrl(QStringLiteral("https://a.example:443/x")) << "a.example" << 443;
    QTest::addRow("other port") << QUrl(QStringLiteral("http://127.0.0.1:8080/")) << "127.0.0.1" << 8080;
    // The host comes back in lower case, so keys made from URLs match whatever the case of the
    // URL.
    QTest::addRow("upper-case host") << QUrl(QStringLiteral("https://A.Example/")) << "a.example" << -1;
}

void TestQtConnectionsMap::testKeyOfUrl()
{
    QFETCH(QUrl, url);
    QFETCH(QString, host);
    QFETCH(int, port);
    QCOMPARE(QtHostAndPort::fromUrl(url), (QtHostAndPort {host, port}));
}

// No application object is created, because these tests need no event loop.
QTEST_APPLESS_MAIN(TestQtConnectionsMap)
#include "TestQtConnectionsMap.moc"
