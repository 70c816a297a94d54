// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <algorithm>

#include <QHostInfo>
#include <QProcess>
#include <QTest>

#include "kescl/signature/RevocationListFetcher.h"
#include "support/TestChildProcess.h"
#include "support/TestDownloadServer.h"
#include "support/TestOtherUser.h"
#include "support/TestServerThread.h"
#include "support/TestTlsCertificates.h"

namespace
{
// Tests RevocationListFetcher against three loopback TestDownloadServer instances: m_http for
// plain answers and redirects, m_https behind the certificates from m_certificates, and m_local as
// a second service that redirects may point at. Most rows put a TestDownloadServer::Response at a
// path, fetch that path's URL with smallLimits, and compare the body, which must be empty whenever
// the fetch is expected to fail. Redirect policy is also checked on its own through the static
// mayRedirect, using address lists given directly, so no name is looked up. kCap is the byte limit
// every smallLimits fetch gets, so the data rows are sized around it.
constexpr qint64 kCap = 64 * 1024;

/** Limits for a fetch that must succeed, or (the short time) for one that must fail: a success
 * gets time to spare on a loaded machine, and a server that never answers ends the fetch soon. */
RevocationListFetcher::Limits smallLimits(bool succeeds)
{
    RevocationListFetcher::Limits limits;
    // Rows that expect failure get two seconds, so the "never answers" and "stops sending" rows
    // end quickly, while rows that expect success get two minutes on a slow machine.
    limits.time = succeeds ? std::chrono::seconds(120) : std::chrono::seconds(2);
    limits.maxBytes = kCap;
    // Three redirects pass, so the "three hops" row succeeds and the "four hops" row fails.
    limits.maxRedirects = 3;
    return limits;
}
/** Whether this machine's resolver gives name the loopback address the tests' servers listen on. */
bool resolvesToLoopback(const QString& name)
{
    // A blocking lookup through the system resolver, done while the data table is built.
    const QList<QHostAddress> addresses = QHostInfo::fromName(name).addresses();
    return std::any_of(addresses.begin(), addresses.end(), [](const QHostAddress& address) {
        return address.isEqual(QHostAddress(QHostAddress::LocalHost), QHostAddress::ConvertV4MappedToIPv4);
    });
}
} // namespace

// Needed so a Response can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TestDownloadServer::Response)

/** Fetching from a loopback server that misbehaves in every way a distribution point might. */
class TestRevocationListFetcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void testAnswers_data();
    void testAnswers();
    void testRedirects_data();
    void testRedirects();
    void testRedirectTargets_data();
    void testRedirectTargets();
    void testThreadThatCannotStart();
    void testOtherSchemesNeverAsked_data();
    void testOtherSchemesNeverAsked();
    void testHttps();

private:
    void serve(TestServerThread<TestDownloadServer>& server, const QString& path,
        const TestDownloadServer::Response& response);
    QUrl url(TestServerThread<TestDownloadServer>& server, const QString& path);

    TestTlsCertificates m_certificates;
    // Serves the answer and redirect rows. It is the only server that gets held responses.
    TestServerThread<TestDownloadServer> m_http;
    TestServerThread<TestDownloadServer> m_https;
    // Another service on this machine, which the distribution point's server may name.
    TestServerThread<TestDownloadServer> m_local;
};

void TestRevocationListFetcher::serve(
    TestServerThread<TestDownloadServer>& server, const QString& path, const TestDownloadServer::Response& response)
{
    // Every use of a server in this class goes through server.call. The lambda captures by
    // reference, so path and response are used as they are during the call.
    server.call([&](TestDownloadServer* s) { s->setResponse(path, response); });
}

QUrl TestRevocationListFetcher::url(TestServerThread<TestDownloadServer>& server, const QString& path)
{
    return server.call([&](TestDownloadServer* s) { return s->url(path); });
}

void TestRevocationListFetcher::initTestCase()
{
    QVERIFY(m_certificates.isValid());
    QVERIFY(m_http.call([](TestDownloadServer* s) { return s->start(); }));
    // TLS is set before start, which makes this server's URLs use https, as testHttps checks.
    QVERIFY(m_https.call([this](TestDownloadServer* s) {
        s->setTls(m_certificates.serverCertificate(), m_certificates.serverKey());
        return s->start();
    }));
    QVERIFY(m_local.call([](TestDownloadServer* s) { return s->start(); }));
}

void TestRevocationListFetcher::cleanupTestCase()
{
    // Lets go any request the "never answers" row left held on m_http before the servers are
    // destroyed.
    m_http.call([](TestDownloadServer* s) { s->releaseHeld(); });
}

void TestRevocationListFetcher::testAnswers_data()
{
    QTest::addColumn<TestDownloadServer::Response>("response");
    QTest::addColumn<bool>("fetched");

    TestDownloadServer::Response good;
    // 1000 bytes, well under kCap. The rows that follow copy this response and change one field.
    good.body = QByteArray(1000, 'L');
    QTest::addRow("a list") << good << true;
    TestDownloadServer::Response atCap = good;
    // 65536 bytes: a body exactly at the limit must still arrive whole.
    atCap.body = QByteArray(int(kCap), 'L');
    QTest::addRow("exactly the cap") << atCap << true;
    TestDownloadServer::Response chunked = good;
    chunked.framing = TestDownloadServer::Framing::Chunked;
    QTest::addRow("chunked") << chunked << true;

    TestDownloadServer::Response missing = good;
    missing.status = 404;
    QTest::addRow("not found") << missing << false;
    TestDownloadServer::Response failing = good;
    failing.status = 500;
    QTest::addRow("server error") << failing << false;
    // The same oversized body in each of the three framings, so the cap must hold however the
    // body's end is signalled.
    for (const auto framing : {TestDownloadServer::Framing::ContentLength, TestDownloadServer::Framing::Chunked,
             TestDownloadServer::Framing::ConnectionClose}) {
        TestDownloadServer::Response huge;
        // 64 MiB is 1024 times kCap, so only the byte limit can end these fetches within their two
        // seconds.
        huge.generatedSize = 64 * 1024 * 1024;
        huge.framing = framing;
        QTest::addRow("endless body, framing %d", int(framing)) << huge << false;
    }
    TestDownloadServer::Response overCap = good;
    // 65537 bytes, one past the limit, must give nothing, not a truncated 65536.
    overCap.body = QByteArray(int(kCap) + 1, 'L');
    overCap.framing = TestDownloadServer::Framing::ConnectionClose;
    QTest::addRow("one byte over the cap") << overCap << false;
    TestDownloadServer::Response stalled = good;
    // stallAfter is set, so the server stops sending partway and only the time limit ends the
    // fetch.
    stalled.stallAfter = 100;
    QTest::addRow("stops sending") << stalled << false;
    TestDownloadServer::Response held = good;
    held.hold = true;
    QTest::addRow("never answers") << held << false;
}

void TestRevocationListFetcher::testAnswers()
{
    QFETCH(TestDownloadServer::Response, response);
    QFETCH(bool, fetched);

    // Each row gets its own path from its tag, for example "not found" becomes
    // /answer-not-found.crl, so responses set by earlier rows on the shared server never answer
    // this one.
    const QString path
        = QStringLiteral("/answer-%1.crl").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    serve(m_http, path, response);
    const QByteArray body = RevocationListFetcher(smallLimits(fetched)).fetch(url(m_http, path));
    // On failure the fetcher must return an empty array, never the part of the body it did
    // receive.
    QCOMPARE(body, fetched ? response.body : QByteArray());
}

void TestRevocationListFetcher::testRedirects_data()
{
    QTest::addColumn<QList<QByteArray>>("locations");
    QTest::addColumn<bool>("fetched");

    QTest::addRow("relative") << QList<QByteArray> {"/list.crl"} << true;
    // /hop-1 to /hop-2 to /hop-3 to /list.crl is three redirects, exactly maxRedirects. The next
    // row needs four.
    QTest::addRow("three hops") << QList<QByteArray> {"/hop-2", "/hop-3", "/list.crl"} << true;
    QTest::addRow("four hops") << QList<QByteArray> {"/hop-2", "/hop-3", "/hop-4", "/list.crl"} << false;
    // /hop-1 redirects to /hop-2 and back to /hop-1, so only the redirect limit or a loop check
    // ends it.
    QTest::addRow("loop") << QList<QByteArray> {"/hop-2", "/hop-1"} << false;
    QTest::addRow("to a file") << QList<QByteArray> {"file:///etc/passwd"} << false;
    QTest::addRow("to ftp") << QList<QByteArray> {"ftp://127.0.0.1/list.crl"} << false;
    // A 302 with an empty Location has nowhere to go.
    QTest::addRow("no location") << QList<QByteArray> {""} << false;
    // $SAME and $LOCAL become the ports of m_http and m_local when the test runs, since those
    // ports are only known once the servers have started.
    QTest::addRow("absolute, same host and port") << QList<QByteArray> {"http://127.0.0.1:$SAME/list.crl"} << true;
    // Fetched where the name is the checked address on this machine; one without /etc/hosts may
    // give it no address or ::1 alone, and then the redirect goes nowhere the check allowed.
    QTest::addRow("same port, by a name of the host")
        << QList<QByteArray> {"http://localhost:$SAME/list.crl"} << resolvesToLoopback(QStringLiteral("localhost"));
    QTest::addRow("to another service here") << QList<QByteArray> {"http://127.0.0.1:$LOCAL/list.crl"} << false;
    QTest::addRow("to another service, by name") << QList<QByteArray> {"http://localhost:$LOCAL/list.crl"} << false;
    // Even an allowed first hop must not make a later one to another local service acceptable.
    QTest::addRow("to another service, after a hop")
        << QList<QByteArray> {"/hop-2", "http://127.0.0.1:$LOCAL/list.crl"} << false;
}

void TestRevocationListFetcher::testRedirects()
{
    QFETCH(QList<QByteArray>, locations);
    QFETCH(bool, fetched);

    TestDownloadServer::Response list;
    list.body = "the list";
    serve(m_http, QStringLiteral("/list.crl"), list);
    m_local.call([&list](TestDownloadServer* s) { s->setResponse(QStringLiteral("/list.crl"), list); });
    // The port is taken from the URL of an empty path on each server.
    const QByteArray samePort = QByteArray::number(url(m_http, QString()).port());
    const QByteArray localPort
        = QByteArray::number(m_local.call([](TestDownloadServer* s) { return s->url(QString()); }).port());
    // Hop i+1 redirects to the i-th location, so /hop-1 is always where the chain starts, and
    // locations with n entries serve /hop-1 through /hop-n.
    for (int i = 0; i < locations.size(); ++i) {
        TestDownloadServer::Response redirect;
        redirect.status = 302;
        redirect.location = QByteArray(locations.at(i)).replace("$SAME", samePort).replace("$LOCAL", localPort);
        serve(m_http, QStringLiteral("/hop-%1").arg(i + 1), redirect);
    }
    const QByteArray body = RevocationListFetcher(smallLimits(fetched)).fetch(url(m_http, QStringLiteral("/hop-1")));
    QCOMPARE(body, fetched ? QByteArray("the list") : QByteArray());
    // Only rows whose last redirect named localhost check the request headers.
    if (fetched && locations.last().contains("localhost")) {
        // At the address that was checked, under the name the redirect gave.
        const auto headers = m_http.call([](TestDownloadServer* s) { return s->requestHeaders(); });
        // The last request the server saw must carry the redirect's name and port in Host, even
        // though the connection went to the address that was checked.
        QCOMPARE(headers.last().value("host"), QByteArray("localhost:" + samePort));
    }
}

void TestRevocationListFetcher::testRedirectTargets_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("fromAddresses");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("toAddresses");
    QTest::addColumn<bool>("allowed");

    const QString ca = QStringLiteral("http://crl.example/ca.crl");
    const QString caAddress = QStringLiteral("93.184.216.34");
    // Nothing is resolved here: each row gives the addresses the names would have, so the policy
    // is tested apart from any resolver.
    QTest::addRow("public to public") << ca << caAddress << "http://mirror.example/ca.crl"
                                      << "151.101.1.69" << true;
    QTest::addRow("public to public IPv6") << ca << caAddress << "http://[2606:2800:220:1::]/ca.crl"
                                           << "2606:2800:220:1::" << true;
    // Every address in this list must be refused as the target of a redirect from a public source,
    // including loopback, private, link-local, multicast, broadcast, unspecified and IPv4-mapped
    // loopback.
    for (const char* local : {"127.0.0.1", "127.1.2.3", "0.0.0.0", "10.0.0.1", "172.16.5.4", "192.168.1.1",
             "169.254.169.254", "100.64.0.1", "192.0.2.2", "224.0.0.1", "255.255.255.255", "::1",
             "::", "::ffff:127.0.0.1", "fe80::1", "fd00::2", "fec0::1", "ff02::1", "2001:db8::1"}) {
        QTest::addRow("public to %s", local) << ca << caAddress << "http://inside.example/ca.crl" << local << false;
    }
    // One local address among several is enough to refuse the name.
    QTest::addRow("public to a name with one local address") << ca << caAddress << "http://mixed.example/ca.crl"
                                                             << "151.101.1.69 127.0.0.1" << false;
    // The empty string gives an empty address list, which must also be refused.
    QTest::addRow("a name without addresses") << ca << caAddress << "http://gone.example/ca.crl"
                                              << "" << false;
    QTest::addRow("loopback to itself") << "http://127.0.0.1:8080/a.crl"
                                        << "127.0.0.1"
                                        << "http://127.0.0.1:8080/b.crl"
                                        << "127.0.0.1" << true;
    QTest::addRow("loopback to itself, mapped") << "http://127.0.0.1:8080/a.crl"
                                                << "127.0.0.1"
                                                << "http://[::ffff:127.0.0.1]:8080/b.crl"
                                                << "::ffff:127.0.0.1" << true;
    // Loopback may redirect only to itself on the same port and scheme. A different port, or the
    // same host under https with its default port, reaches another service.
    QTest::addRow("loopback to another port") << "http://127.0.0.1:8080/a.crl"
                                              << "127.0.0.1"
                                              << "http://127.0.0.1:631/admin"
                                              << "127.0.0.1" << false;
    QTest::addRow("loopback to another scheme's port") << "http://127.0.0.1/a.crl"
                                                       << "127.0.0.1"
                                                       << "https://127.0.0.1/a.crl"
                                                       << "127.0.0.1" << false;
    // A private source gives no licence to other private hosts, but it may send the fetch to a
    // public one.
    QTest::addRow("private to another private host") << "http://10.0.0.5/a.crl"
                                                     << "10.0.0.5"
                                                     << "http://10.0.0.6/a.crl"
                                                     << "10.0.0.6" << false;
    QTest::addRow("private to public") << "http://10.0.0.5/a.crl"
                                       << "10.0.0.5"
                                       << "http://crl.example/a.crl" << caAddress << true;
}

void TestRevocationListFetcher::testRedirectTargets()
{
    QFETCH(QString, from);
    QFETCH(QString, fromAddresses);
    QFETCH(QString, to);
    QFETCH(QString, toAddresses);
    QFETCH(bool, allowed);

    const auto addresses = [](const QString& text) {
        QList<QHostAddress> list;
        // SkipEmptyParts turns "" into an empty list and lets a space separate several addresses.
        for (const QString& item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            list << QHostAddress(item);
        }
        return list;
    };
    QCOMPARE(RevocationListFetcher::mayRedirect(QUrl(from), addresses(fromAddresses), QUrl(to), addresses(toAddresses)),
        allowed);
}

void TestRevocationListFetcher::testThreadThatCannotStart()
{
    // Without another user to run as, the thread limit cannot bind, so the test is skipped.
    if (!TestOtherUser::isAvailable()) {
        QSKIP("a thread limit binds only another user than the superuser");
    }
    TestDownloadServer::Response list;
    list.body = "the list";
    serve(m_http, QStringLiteral("/limited.crl"), list);
    const QString address = url(m_http, QStringLiteral("/limited.crl")).toString();

    // Without the limit the program fetches; under it no thread can start, and it still ends normally.
    TestChildProcess free(QStringLiteral(TAV_REVOCATION_FETCH), {address}, QProcessEnvironment::systemEnvironment());
    // "the list" is 8 bytes, so an unlimited run must print "fetched 8" and exit with 0.
    QCOMPARE(free.waitForLine(QStringLiteral("fetched")), QStringLiteral("fetched 8"));
    QCOMPARE(free.waitForExit(), 0);
    // The leak checker of a sanitizer build needs a thread of its own at the end.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // detect_leaks=0 is appended to whatever ASAN_OPTIONS already holds, so the other options stay
    // set.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    // prlimit with --nproc=0, run as the other user, stops the helper program from starting any
    // thread.
    TestChildProcess limited(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral("prlimit"),
            {QStringLiteral("--nproc=0"), QStringLiteral("--"), QStringLiteral(TAV_REVOCATION_FETCH), address}),
        environment);
    // Even when its thread cannot start, the program must exit normally with 0.
    QCOMPARE(limited.waitForExit(), 0);
    // The timeout of 0 is enough here because the process has already exited, so the line is read
    // from output already collected.
    QCOMPARE(limited.waitForLine(QStringLiteral("none"), 0), QStringLiteral("none"));
    // The error output must report that the thread was not started.
    QVERIFY(limited.errorOutput().contains(QStringLiteral("not started")));
}

void TestRevocationListFetcher::testOtherSchemesNeverAsked_data()
{
    QTest::addColumn<QUrl>("address");

    QTest::addRow("file") << QUrl(QStringLiteral("file:///etc/passwd"));
    QTest::addRow("ldap") << QUrl(QStringLiteral("ldap://127.0.0.1/cn=list"));
    // An http URL with no host is refused just like a scheme other than http or https.
    QTest::addRow("no host") << QUrl(QStringLiteral("http:///list.crl"));
    QTest::addRow("empty") << QUrl();
}

void TestRevocationListFetcher::testOtherSchemesNeverAsked()
{
    QFETCH(QUrl, address);

    // isFetchable must say no before any request is made, and fetch must agree and return an empty
    // array.
    QVERIFY(!RevocationListFetcher::isFetchable(address));
    QCOMPARE(RevocationListFetcher(smallLimits(false)).fetch(address), QByteArray());
}

void TestRevocationListFetcher::testHttps()
{
    TestDownloadServer::Response list;
    list.body = "the list over TLS";
    serve(m_https, QStringLiteral("/list.crl"), list);
    const QUrl address = url(m_https, QStringLiteral("/list.crl"));
    QCOMPARE(address.scheme(), QStringLiteral("https"));

    // Only with the server's CA trusted; the system's store alone does not know it.
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(m_certificates.caFile());
    // The CA file must hold exactly one certificate for the trust check below to be meaningful.
    QCOMPARE(ca.size(), 1);
    QCOMPARE(RevocationListFetcher(smallLimits(true), ca).fetch(address), list.body);
    // Without the extra CA, verification against the system store must fail the fetch, which then
    // returns nothing.
    QCOMPARE(RevocationListFetcher(smallLimits(false)).fetch(address), QByteArray());
}

QTEST_GUILESS_MAIN(TestRevocationListFetcher)
#include "TestRevocationListFetcher.moc"
