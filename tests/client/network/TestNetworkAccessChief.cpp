// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include "client/network/NetworkAccessChief.h"
#include "corelink/AbstractNetworkConsumersStats.h"
#include "support/TestHttpServer.h"

namespace
{
/** A proxy factory that counts its queries and answers with the proxy it was given. */
class CountingProxyFactory : public QNetworkProxyFactory
{
public:
    // The counter is held by pointer so the test can still read it after the chief has taken
    // ownership of the factory, and so several factories can add to one count.
    CountingProxyFactory(QNetworkProxy answer, int* queries)
        : m_answer(std::move(answer))
        , m_queries(queries)
    {
    }

    // Ignores the query and returns a one-element list, so every lookup adds exactly one to the
    // shared count.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& /*query*/) override
    {
        ++*m_queries;
        return {m_answer};
    }

private:
    QNetworkProxy m_answer;
    int* m_queries;
};

// Equal host, port and type give equal proxies, so tests can compare the chief's answers with a
// fresh httpProxy() of the same port.
QNetworkProxy httpProxy(quint16 port)
{
    return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port);
}

QUrl url(const char* text)
{
    return QUrl(QString::fromLatin1(text));
}

/** Fetches the URL with the manager and waits for the answer's status. */
int fetch(QNetworkAccessManager& manager, const QUrl& target)
{
    // The spy is attached right after get() and before any event loop runs, so the finished signal
    // cannot be missed; QScopedPointer deletes the reply on both return paths.
    QScopedPointer<QNetworkReply> reply(manager.get(QNetworkRequest(target)));
    QSignalSpy finished(reply.data(), &QNetworkReply::finished);
    // After 30 seconds without finished the result is -1, which never equals 200, so a hung
    // request fails the comparison instead of blocking the test.
    if (!finished.wait(30000)) {
        return -1;
    }
    // With no HTTP status, such as after a connection error, the attribute is an invalid QVariant
    // and toInt() gives 0.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}
} // namespace

class TestNetworkAccessChief : public QObject
{
    Q_OBJECT

private slots:
    void testAcquireRelease_data();
    void testAcquireRelease();
    void testReleaseOfUnknownManager();
    void testFreshChief();
    void testUsageSettingsSignal();
    void testSetProxy();
    void testSetProxyFactory();
    void testProxyReachesManagers();
    void testFactoryAnswersEveryManager();
    void testJarOutlivesManager();
    void testStatsOwnedByChief();
};

void TestNetworkAccessChief::testAcquireRelease_data()
{
    // Each step: "a <url>" acquires and expects the manager number, "r <n> <url>" releases manager n.
    QTest::addColumn<QStringList>("steps");
    // The data assumes six users per host and port per manager: six acquires share manager 0, the
    // seventh makes manager 1, and releasing one user of manager 0 frees a slot, so the eighth
    // goes back to 0.
    QTest::addRow("six users per host and port share one manager") << QStringList {"a https://a.example/1 0",
        "a https://a.example/2 0", "a https://a.example/3 0", "a https://a.example/4 0", "a https://a.example/5 0",
        "a https://a.example/6 0", "a https://a.example/7 1", "r 0 https://a.example/1", "a https://a.example/8 0"};
    // The limit counts users of one host on a manager, not users of the manager, so a second host
    // still fits in manager 0.
    QTest::addRow("two hosts share the first manager")
        << QStringList {"a https://a.example/ 0", "a https://b.example/ 0", "a https://a.example/ 0"};
    // Six default-port acquires fill manager 0 for that key, yet ":443" and ":8443" still land in
    // 0, so an explicit port, even the default one, is a key of its own; the seventh default-port
    // acquire then needs manager 1.
    QTest::addRow("ports make different keys") << QStringList {"a https://a.example/ 0", "a https://a.example/ 0",
        "a https://a.example/ 0", "a https://a.example/ 0", "a https://a.example/ 0", "a https://a.example/ 0",
        "a https://a.example:443/ 0", "a https://a.example:8443/ 0", "a https://a.example/ 1"};
    // After the key drops to 0 the second release is ignored rather than going to -1: if it went
    // negative, seven acquires would fit in manager 0, but the seventh here must get manager 1.
    QTest::addRow("a key released to 0 is gone; releasing again changes nothing")
        << QStringList {"a https://a.example/ 0", "r 0 https://a.example/", "r 0 https://a.example/",
               "a https://a.example/ 0", "a https://a.example/ 0", "a https://a.example/ 0", "a https://a.example/ 0",
               "a https://a.example/ 0", "a https://a.example/ 0", "a https://a.example/ 1"};
    // Manager 0 is full for a.example only, so b.example and later c.example still take manager 0,
    // the first manager with room for that host.
    QTest::addRow("a manager full for one host takes another")
        << QStringList {"a https://a.example/ 0", "a https://a.example/ 0", "a https://a.example/ 0",
               "a https://a.example/ 0", "a https://a.example/ 0", "a https://a.example/ 0", "a https://a.example/ 1",
               "a https://b.example/ 0", "r 0 https://b.example/", "a https://c.example/ 0"};
    // Six acquires of the ACE form fill manager 0, and the Unicode form then needs manager 1, so
    // both spellings count as one host key.
    QTest::addRow("hosts are decoded") << QStringList {"a https://xn--caf-dma.example/ 0",
        "a https://xn--caf-dma.example/ 0", "a https://xn--caf-dma.example/ 0", "a https://xn--caf-dma.example/ 0",
        "a https://xn--caf-dma.example/ 0", "a https://xn--caf-dma.example/ 0", "a https://café.example/ 1"};
}

// Numbers managers by first appearance, so the expected indexes are the order in which the chief
// created them.
void TestNetworkAccessChief::testAcquireRelease()
{
    QFETCH(QStringList, steps);
    NetworkAccessChief chief;
    QVector<QSharedPointer<QNetworkAccessManager>> seen;
    for (const QString& step : qAsConst(steps)) {
        const QStringList parts = step.split(QLatin1Char(' '));
        if (parts.at(0) == QLatin1String("a")) {
            const QSharedPointer<QNetworkAccessManager> manager = chief.acquireNetworkAccessManager(QUrl(parts.at(1)));
            int index = -1;
            // No break is needed: seen holds each pointer once, so at most one index matches.
            for (int i = 0; i < seen.size(); ++i) {
                if (seen.at(i) == manager) {
                    index = i;
                }
            }
            if (index < 0) {
                seen.append(manager);
                index = seen.size() - 1;
            }
            QVERIFY2(index == parts.at(2).toInt(), qPrintable(step));
        } else {
            // A release step must name an index already seen; seen.at() has no entry for a later
            // one.
            chief.releaseNetworkAccessManager(seen.at(parts.at(1).toInt()), QUrl(parts.at(2)));
        }
    }
    // Every manager handed out is still counted at the end, so in these rows releases never shrink
    // the pool, not even when a key falls to 0.
    QCOMPARE(chief.managersCount(), seen.size());
}

// Releasing a manager the chief never made, or a null one, must neither fail nor add anything to
// the pool.
void TestNetworkAccessChief::testReleaseOfUnknownManager()
{
    NetworkAccessChief chief;
    const auto stranger = QSharedPointer<QNetworkAccessManager>::create();
    chief.releaseNetworkAccessManager(stranger, url("https://a.example/"));
    chief.releaseNetworkAccessManager(nullptr, url("https://a.example/"));
    QCOMPARE(chief.managersCount(), 0);
}

// A chief given nothing answers every query with one default-constructed QNetworkProxy and, unlike
// the app chief, has an empty user agent.
void TestNetworkAccessChief::testFreshChief()
{
    NetworkAccessChief chief;
    const QList<QNetworkProxy> proxies = chief.queryProxy(QNetworkProxyQuery(url("https://a.example/")));
    QCOMPARE(proxies, QList<QNetworkProxy> {QNetworkProxy()});
    QCOMPARE(chief.networkUsageSettings(), NetworkUsageSettings());
    QCOMPARE(chief.proxy(), QNetworkProxy());
    const AbstractNetworkConsumerSettings settings = chief.networkSettings();
    QVERIFY(settings.userAgent.isEmpty());
    QVERIFY(settings.referrer.isEmpty());
    QVERIFY(settings.followRedirects);
    QVERIFY(!settings.allowInsecureRedirects);
}

// nusChanged fires only when the new settings differ from the stored ones: defaults on a fresh
// chief and a repeat of the same value emit nothing, so two real changes give a count of 2.
void TestNetworkAccessChief::testUsageSettingsSignal()
{
    NetworkAccessChief chief;
    QSignalSpy changed(&chief, &AbstractNetworkAccessChief::nusChanged);
    chief.setNetworkUsageSettings(NetworkUsageSettings());
    QCOMPARE(changed.count(), 0);
    NetworkUsageSettings settings;
    settings.perHostConnectionsLimit = 2;
    chief.setNetworkUsageSettings(settings);
    chief.setNetworkUsageSettings(settings);
    QCOMPARE(changed.count(), 1);
    settings.limitLocalTraffic = true;
    chief.setNetworkUsageSettings(settings);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(chief.networkUsageSettings(), settings);
}

// setProxy emits proxySettingsChanged and also applies the proxy to a manager made before it.
void TestNetworkAccessChief::testSetProxy()
{
    NetworkAccessChief chief;
    const auto manager = chief.acquireNetworkAccessManager(url("https://a.example/"));
    QSignalSpy changed(&chief, &AbstractNetworkAccessChief::proxySettingsChanged);
    chief.setProxy(httpProxy(3128));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager->proxy(), httpProxy(3128));
    chief.setProxy(httpProxy(3128));
    QCOMPARE(changed.count(), 1);
    // Equal to the stored fixed proxy while a factory is in force: still nothing.
    int queries = 0;
    // Installing a factory counts as a change even though the stored fixed proxy is not touched.
    chief.setProxyFactory(std::make_unique<CountingProxyFactory>(httpProxy(8080), &queries));
    QCOMPARE(changed.count(), 2);
    chief.setProxy(httpProxy(3128));
    QCOMPARE(changed.count(), 2);
    // The factory, not the stored 3128 proxy, answers queries while it is in force.
    QCOMPARE(chief.queryProxy(QNetworkProxyQuery(url("https://a.example/"))), QList<QNetworkProxy> {httpProxy(8080)});
    // A fixed proxy that differs from the stored one emits and takes over from the factory, so
    // queries now return 3129.
    chief.setProxy(httpProxy(3129));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(chief.queryProxy(QNetworkProxyQuery(url("https://a.example/"))), QList<QNetworkProxy> {httpProxy(3129)});
    // The earlier manager carries no factory of its own after this, so it goes by the fixed proxy
    // set on it.
    QVERIFY(!manager->proxyFactory());
    // A manager made now takes the fixed proxy.
    for (int i = 0; i < NetworkAccessChief::kMaxUsersPerHost; ++i) {
        chief.acquireNetworkAccessManager(url("https://a.example/"));
    }
    // The first acquire plus the loop's kMaxUsersPerHost make one more user than a manager holds,
    // so a newer manager exists and this one comes from it.
    const auto second = chief.acquireNetworkAccessManager(url("https://a.example/"));
    QVERIFY(second != manager);
    QCOMPARE(second->proxy(), httpProxy(3129));
}

// Each factory set emits, including replacing one factory with another and removing it, giving 4
// signals in all, while proxy() keeps reporting the fixed 3128 throughout.
void TestNetworkAccessChief::testSetProxyFactory()
{
    NetworkAccessChief chief;
    chief.setProxy(httpProxy(3128));
    QSignalSpy changed(&chief, &AbstractNetworkAccessChief::proxySettingsChanged);
    int queries = 0;
    auto factory = std::make_unique<CountingProxyFactory>(httpProxy(8080), &queries);
    chief.setProxyFactory(std::move(factory));
    chief.setProxyFactory(std::make_unique<CountingProxyFactory>(httpProxy(8081), &queries));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(chief.queryProxy(QNetworkProxyQuery(url("https://a.example/"))), QList<QNetworkProxy> {httpProxy(8081)});
    QCOMPARE(chief.proxy(), httpProxy(3128));
    // A factory answering nothing is passed through.
    struct EmptyFactory : QNetworkProxyFactory
    {
        QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& /*query*/) override
        {
            return {};
        }
    };
    chief.setProxyFactory(std::make_unique<EmptyFactory>());
    // An empty answer from the factory is returned as is, not replaced by the default proxy.
    QVERIFY(chief.queryProxy(QNetworkProxyQuery(url("https://a.example/"))).isEmpty());
    // No factory at all: back to the default answer, and managers made now keep working.
    chief.setProxyFactory(nullptr);
    QCOMPARE(changed.count(), 4);
    // With no factory the chief falls back to one default QNetworkProxy, not to the stored 3128
    // proxy.
    QCOMPARE(chief.queryProxy(QNetworkProxyQuery(url("https://a.example/"))), QList<QNetworkProxy> {QNetworkProxy()});
}

// The proxy is set only after the manager was acquired, so the 200 shows that a later setProxy
// reaches existing managers.
void TestNetworkAccessChief::testProxyReachesManagers()
{
    // The target refuses connections; the answer can only come through the proxy the chief set.
    TestHttpServer proxy;
    QVERIFY(proxy.start());
    proxy.setPage(QStringLiteral("/through-proxy"), "ok");
    NetworkAccessChief chief;
    // unusedPort() gives a port nobody listens on, so a direct connection could never succeed.
    const QUrl target(QStringLiteral("http://127.0.0.1:%1/through-proxy").arg(TestHttpServer::unusedPort()));
    const auto manager = chief.acquireNetworkAccessManager(target);
    chief.setProxy(httpProxy(proxy.port()));
    QCOMPARE(fetch(*manager, target), 200);
    QCOMPARE(proxy.requests().size(), 1);
    QVERIFY(proxy.requests().at(0).target.startsWith("http://"));
}

// Twice kMaxUsersPerHost acquires make exactly two managers before the factory is set, and a third
// is made after; all three must fetch through the factory's proxy.
void TestNetworkAccessChief::testFactoryAnswersEveryManager()
{
    TestHttpServer proxy;
    QVERIFY(proxy.start());
    proxy.setPage(QStringLiteral("/page"), "ok");
    NetworkAccessChief chief;
    const QUrl target(QStringLiteral("http://127.0.0.1:%1/page").arg(TestHttpServer::unusedPort()));
    QVector<QSharedPointer<QNetworkAccessManager>> managers;
    for (int i = 0; i < 2 * NetworkAccessChief::kMaxUsersPerHost; ++i) {
        managers.append(chief.acquireNetworkAccessManager(target));
    }
    QCOMPARE(chief.managersCount(), 2);
    int queries = 0;
    chief.setProxyFactory(std::make_unique<CountingProxyFactory>(httpProxy(proxy.port()), &queries));
    // A third manager, made after the factory was set, answers through it too.
    managers.append(chief.acquireNetworkAccessManager(target));
    QCOMPARE(chief.managersCount(), 3);
    QCOMPARE(fetch(*managers.first(), target), 200);
    // Index kMaxUsersPerHost is the first pointer handed out by the second manager.
    QCOMPARE(fetch(*managers.at(NetworkAccessChief::kMaxUsersPerHost), target), 200);
    QCOMPARE(fetch(*managers.last(), target), 200);
    QCOMPARE(proxy.requests().size(), 3);
    // At least one lookup per fetch; the check allows more, as a manager may ask the factory more
    // than once.
    QVERIFY(queries >= 3);
}

// The chief's cookie jar is shared by its managers, is not owned by any of them, and lives until
// both the chief and every manager using it are gone.
void TestNetworkAccessChief::testJarOutlivesManager()
{
    TestHttpServer server;
    QVERIFY(server.start());
    NetworkAccessChief chief;
    const QUrl target = server.url(QStringLiteral("/"));
    QPointer<QNetworkAccessManager> first;
    {
        const auto manager = chief.acquireNetworkAccessManager(target);
        first = manager.data();
        QCOMPARE(manager->cookieJar(), chief.cookieJar().data());
        // Since the manager is not the jar's parent, deleting a manager cannot take the shared jar
        // with it.
        QVERIFY(chief.cookieJar()->parent() != manager.data());
        QNetworkCookie cookie("session", "42");
        cookie.setDomain(QStringLiteral("127.0.0.1"));
        cookie.setPath(QStringLiteral("/"));
        // The cookie goes into the shared jar and is checked at the end through a different
        // manager.
        manager->cookieJar()->insertCookie(cookie);
    }
    // The chief still holds the first manager in its pool; a second chief's pool is separate.
    QVERIFY(first);
    {
        QPointer<QNetworkCookieJar> jar;
        QPointer<QNetworkAccessManager> lone;
        {
            // A second chief has its own jar; its only manager is released again before the chief
            // is destroyed.
            NetworkAccessChief other;
            jar = other.cookieJar().data();
            const auto manager = other.acquireNetworkAccessManager(target);
            lone = manager.data();
            other.releaseNetworkAccessManager(manager, target);
        }
        // The chief is gone: the manager and then the jar go on the event loop.
        QTRY_VERIFY(!lone);
        QTRY_VERIFY(!jar);
    }
    // A manager that outlives its chief keeps the jar until it goes itself.
    QSharedPointer<QNetworkAccessManager> survivor;
    QPointer<QNetworkCookieJar> survivorJar;
    {
        NetworkAccessChief shortLived;
        survivorJar = shortLived.cookieJar().data();
        survivor = shortLived.acquireNetworkAccessManager(target);
    }
    // Running the posted deferred deletes shows that the jar is not deleted while a manager
    // outside the destroyed chief still uses it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(survivorJar);
    QCOMPARE(survivor->cookieJar(), survivorJar.data());
    survivor.reset();
    // Dropping the last manager releases the jar, again through the event loop.
    QTRY_VERIFY(!survivorJar);
    // And the first chief's cookie reaches the server through any of its managers.
    for (int i = 0; i < NetworkAccessChief::kMaxUsersPerHost; ++i) {
        chief.acquireNetworkAccessManager(target);
    }
    // The loop fills the first manager, so this one comes from a newer manager and the cookie can
    // only reach it through the shared jar.
    const auto another = chief.acquireNetworkAccessManager(target);
    QVERIFY(another.data() != first.data());
    server.setPage(QStringLiteral("/"), "hi");
    QCOMPARE(fetch(*another, target), 200);
    // The test server stores header names in lower case, hence the "cookie" key.
    QCOMPARE(server.requests().last().headers.value("cookie"), QByteArray("session=42"));
}

// The stats object is a child of the chief, starts with an empty connections map and is deleted
// with the chief, which the QPointer shows by becoming null.
void TestNetworkAccessChief::testStatsOwnedByChief()
{
    QPointer<AbstractNetworkConsumersStats> stats;
    {
        NetworkAccessChief chief;
        stats = chief.consumersStats();
        QVERIFY(stats);
        QCOMPARE(stats->parent(), &chief);
        QVERIFY(stats->connectionsMap().isEmpty());
    }
    QVERIFY(!stats);
}

QTEST_GUILESS_MAIN(TestNetworkAccessChief)
#include "TestNetworkAccessChief.moc"
