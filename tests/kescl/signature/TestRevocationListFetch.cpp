// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "kescl/signature/FileSignature.h"
#include "kescl/signature/linux/RevocationListCache.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"
#include "support/TestServerThread.h"
#include "support/TestSigningCa.h"

namespace
{
// Request targets that the server answers on. They are also the distribution points the
// certificates name, so the test can compare them with requests().
constexpr const char* kRootList = "/root.crl";
constexpr const char* kIntermediateList = "/intermediate.crl";
constexpr const char* kStrangerList = "/stranger.crl";
} // namespace

/**
 * Revocation lists fetched from the distribution points that the test CA's certificates name, from
 * a loopback server on a thread of its own, as the check blocks its caller.
 */
class TestRevocationListFetch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void testFetchedListIsCached_data();
    void testFetchedListIsCached();
    void testRevokedSignerRefused();
    void testListNotUsed_data();
    void testListNotUsed();
    void testDamagedCacheEntry_data();
    void testDamagedCacheEntry();
    void testOfflineFolderWins();
    void testNothingFetchedForOthers_data();
    void testNothingFetchedForOthers();
    void testUnsafeCacheFolderUnused_data();
    void testUnsafeCacheFolderUnused();
    void testSignerRules_data();
    void testSignerRules();
    // Last: the server stops for good.
    void testServerDown();

private:
    QString path(const QString& name) const;
    QString listUrl(const char* listPath) const;
    // Sets the server's answer for one path through m_server.call, which runs the lambda against
    // the server object.
    void serve(const char* listPath, const QByteArray& body, int status = 200);
    QList<QByteArray> requests();
    bool verify(const QString& fixture);
    QStringList cacheEntries() const;

    QTemporaryDir m_dir;
    TestServerThread<TestDownloadServer> m_server;
    // The port the loopback server listens on, read once in initTestCase. listUrl and every
    // distribution point depend on it.
    quint16 m_port = 0;
    TestSigningCa* m_ca = nullptr;
    TestSigningCa* m_intermediate = nullptr;
    TestSigningCa* m_stranger = nullptr;
    QString m_settings;
    // Offline list folder named in the settings. init empties it before every test and data row.
    QString m_offline;
    // Cache folder, given to the code through TAV_CRL_CACHE_FOLDER. init deletes it, so each test
    // starts with no cached list.
    QString m_cache;
    QByteArray m_expiredList;
    QByteArray m_futureList;
    QByteArray m_strangerList;
};

QString TestRevocationListFetch::path(const QString& name) const
{
    return m_dir.filePath(name);
}

QString TestRevocationListFetch::listUrl(const char* listPath) const
{
    // The port is followed directly by the path, which starts with a slash.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(listPath));
}

void TestRevocationListFetch::serve(const char* listPath, const QByteArray& body, int status)
{
    m_server.call([&](TestDownloadServer* server) {
        TestDownloadServer::Response response;
        response.status = status;
        response.body = body;
        server->setResponse(QLatin1String(listPath), response);
    });
}

QList<QByteArray> TestRevocationListFetch::requests()
{
    // Every target the server has been asked for, in order. Tests take its size first and compare
    // only the part that grows after that.
    return m_server.call([](TestDownloadServer* server) { return server->requestTargets(); });
}

bool TestRevocationListFetch::verify(const QString& fixture)
{
    return verifyFileSignature(path(fixture).toStdString(), false);
}

QStringList TestRevocationListFetch::cacheEntries() const
{
    // Only files count. Each cached list is one file.
    return QDir(m_cache).entryList(QDir::Files);
}

void TestRevocationListFetch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The server must be listening before the port is read and written into any distribution
    // point.
    QVERIFY(m_server.call([](TestDownloadServer* server) { return server->start(); }));
    m_port = m_server.call([](TestDownloadServer* server) { return server->serverPort(); });

    m_ca = new TestSigningCa(path(QStringLiteral("ca")));
    QVERIFY(m_ca->isValid());
    // Set on the root, so certificates issued from it lead back to the root list.
    m_ca->setDistributionPoint(listUrl(kRootList));
    const auto brenmark = m_ca->issue(QStringLiteral("Brenmark Ltd."), 17);
    const auto revoked = m_ca->issue(QStringLiteral("Brenmark Ltd."), 20);
    const auto noSignatureUse = m_ca->issue(QStringLiteral("Brenmark Ltd."), 21, QStringLiteral("keyEncipherment"));
    const auto brenmarkLater = m_ca->issue(QStringLiteral("Brenmark Ltd."), 51);
    const auto other = m_ca->issue(QStringLiteral("Other Company Ltd."), 34);
    m_intermediate = new TestSigningCa(path(QStringLiteral("intermediate")), *m_ca, 90);
    QVERIFY(m_intermediate->isValid());
    // The intermediate has its own list. A chain through it needs both the intermediate's list and
    // the root's.
    m_intermediate->setDistributionPoint(listUrl(kIntermediateList));
    const auto chained = m_intermediate->issue(QStringLiteral("Brenmark Ltd."), 5);
    // The same name as the trusted root, another key, not trusted.
    m_stranger = new TestSigningCa(path(QStringLiteral("stranger")));
    QVERIFY(m_stranger->isValid());
    m_stranger->setDistributionPoint(listUrl(kStrangerList));
    const auto strangerSigner = m_stranger->issue(QStringLiteral("Brenmark Ltd."), 30);
    for (const auto& signer : {brenmark, revoked, noSignatureUse, brenmarkLater, other, chained, strangerSigner}) {
        QVERIFY(!signer.certificate.isEmpty());
    }
    // Only serial 20 is revoked, and only in the root's list.
    QVERIFY(m_ca->revoke(revoked));

    QByteArray payload;
    // A 4000-byte payload of (i * 13) & 0xFF. The value itself matters only as something to sign.
    for (int i = 0; i < 4000; ++i) {
        payload.append(static_cast<char>((i * 13) & 0xFF));
    }
    const QString payloadFile = path(QStringLiteral("payload.bin"));
    QVERIFY(TestFiles::write(payloadFile, payload));
    QVERIFY(m_ca->sign(payloadFile, path(QStringLiteral("signed.bin")), {brenmark}));
    QVERIFY(m_ca->sign(payloadFile, path(QStringLiteral("revoked.bin")), {revoked}));
    QVERIFY(m_ca->sign(payloadFile, path(QStringLiteral("no-signature-use.bin")), {noSignatureUse}));
    QVERIFY(m_intermediate->sign(payloadFile, path(QStringLiteral("via-intermediate.bin")), {chained}));
    QVERIFY(m_stranger->sign(payloadFile, path(QStringLiteral("stranger.bin")), {strangerSigner}));
    QVERIFY(m_ca->sign(payloadFile, path(QStringLiteral("other.bin")), {other}));
    // Serials order the signers: the lower comes first.
    QVERIFY(m_ca->sign(payloadFile, path(QStringLiteral("good-then-revoked.bin")), {brenmark, revoked}));
    QVERIFY(m_ca->sign(payloadFile, path(QStringLiteral("revoked-then-good.bin")), {revoked, brenmarkLater}));
    QVERIFY(m_ca->sign(payloadFile, path(QStringLiteral("good-then-untrusted.bin")), {brenmark, strangerSigner}));
    QVERIFY(m_ca->sign(payloadFile, path(QStringLiteral("untrusted-then-good.bin")), {strangerSigner, brenmarkLater}));

    const QString expired = path(QStringLiteral("expired.crl"));
    const QString future = path(QStringLiteral("future.crl"));
    // Two lists of the root that are not current: one whose validity window lies in the past, one
    // in the future. Both are served or cached in the tests below.
    QVERIFY(m_ca->writeCrl(expired, QStringLiteral("20200101000000Z"), QStringLiteral("20200201000000Z")));
    QVERIFY(m_ca->writeCrl(future, QStringLiteral("20990101000000Z"), QStringLiteral("20990201000000Z")));
    m_expiredList = TestFiles::read(expired);
    m_futureList = TestFiles::read(future);
    // The stranger's list carries the trusted root's name but is signed with another key.
    m_strangerList = TestFiles::read(m_stranger->crlFile());
    QVERIFY(!m_expiredList.isEmpty() && !m_futureList.isEmpty() && !m_strangerList.isEmpty());

    m_offline = path(QStringLiteral("offline"));
    m_cache = path(QStringLiteral("cache"));
    m_settings = path(QStringLiteral("machine.conf"));
    // Set once for the whole run: the settings name m_offline as the folder for lists, with the
    // switch left empty.
    QVERIFY(m_ca->writeMachineSettings(m_settings, {}, m_offline));
    qputenv("TAV_MACHINE_SETTINGS_FILE", QFile::encodeName(m_settings));
    qputenv("TAV_CRL_CACHE_FOLDER", QFile::encodeName(m_cache));
}

void TestRevocationListFetch::init()
{
    // Resets the offline and cache folders and serves the current lists again, so no test depends
    // on what an earlier one left behind.
    QVERIFY(QDir(m_offline).removeRecursively() && QDir().mkpath(m_offline));
    QVERIFY(QDir(m_cache).removeRecursively());
    serve(kRootList, TestFiles::read(m_ca->crlFile()));
    serve(kIntermediateList, TestFiles::read(m_intermediate->crlFile()));
    serve(kStrangerList, TestFiles::read(m_stranger->crlFile()));
}

void TestRevocationListFetch::cleanupTestCase()
{
    qunsetenv("TAV_MACHINE_SETTINGS_FILE");
    qunsetenv("TAV_CRL_CACHE_FOLDER");
    delete m_stranger;
    delete m_intermediate;
    delete m_ca;
}

void TestRevocationListFetch::testFetchedListIsCached_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QList<QByteArray>>("fetched");

    QTest::addRow("signed by the root") << "signed.bin" << QList<QByteArray> {kRootList};
    // The intermediate's list is fetched before the root's. The comparison below checks that
    // order.
    QTest::addRow("through an intermediate")
        << "via-intermediate.bin" << QList<QByteArray> {kIntermediateList, kRootList};
}

void TestRevocationListFetch::testFetchedListIsCached()
{
    QFETCH(QString, fixture);
    QFETCH(QList<QByteArray>, fetched);

    const int before = requests().size();
    QVERIFY(verify(fixture));
    // Exactly these targets are requested, once each, and nothing else.
    QCOMPARE(requests().mid(before), fetched);
    QCOMPARE(cacheEntries().size(), fetched.size());
    // QFileDevice permission bits 0x0077 are the group and other bits. The cache folder and every
    // entry must have none of them set.
    QCOMPARE(QFileInfo(m_cache).permissions() & 0x0077, QFileDevice::Permissions());
    for (const QString& entry : cacheEntries()) {
        QCOMPARE(QFileInfo(QDir(m_cache).filePath(entry)).permissions() & 0x0077, QFileDevice::Permissions());
    }

    // Cached until the next update: no second fetch, even with the server answering nothing.
    serve(kRootList, {}, 404);
    serve(kIntermediateList, {}, 404);
    QVERIFY(verify(fixture));
    QCOMPARE(requests().size(), before + fetched.size());
}

void TestRevocationListFetch::testRevokedSignerRefused()
{
    QVERIFY(!verify(QStringLiteral("revoked.bin")));
    // The revocation is known only from the list fetched from the server.
    QVERIFY(requests().contains(kRootList));
}

void TestRevocationListFetch::testListNotUsed_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    // Each row serves a root list that must not be used. The file is refused, one request is made,
    // and nothing is cached.
    QTest::addRow("expired") << m_expiredList << 200;
    QTest::addRow("not yet valid") << m_futureList << 200;
    QTest::addRow("signed by another key of the same name") << m_strangerList << 200;
    QTest::addRow("not a list") << QByteArray(5000, 'x') << 200;
    QTest::addRow("empty") << QByteArray() << 200;
    QTest::addRow("not found") << QByteArray("not found") << 404;
    // The body is a good list, but status 500 is enough to discard it.
    QTest::addRow("server error with a good list") << TestFiles::read(m_ca->crlFile()) << 500;
}

void TestRevocationListFetch::testListNotUsed()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);

    serve(kRootList, body, status);
    const int before = requests().size();
    QVERIFY(!verify(QStringLiteral("signed.bin")));
    QCOMPARE(requests().mid(before), QList<QByteArray> {kRootList});
    QCOMPARE(cacheEntries(), QStringList());
}

void TestRevocationListFetch::testDamagedCacheEntry_data()
{
    QTest::addColumn<QByteArray>("cached");

    QTest::addRow("expired") << m_expiredList;
    QTest::addRow("signed by another key") << m_strangerList;
    QTest::addRow("garbage") << QByteArray("\x30\x82\xff\xff garbage", 12);
    QTest::addRow("empty") << QByteArray();
}

void TestRevocationListFetch::testDamagedCacheEntry()
{
    QFETCH(QByteArray, cached);

    // Writes straight into the cache folder that the code reads, under the root list's address.
    const RevocationListCache cache(m_cache);
    QVERIFY(cache.store(listUrl(kRootList), cached));
    // With the server answering 404, the damaged entry is the only list there is. The file is
    // refused, so the entry was not trusted.
    serve(kRootList, {}, 404);
    QVERIFY(!verify(QStringLiteral("signed.bin")));

    // Replaced once the server answers again.
    serve(kRootList, TestFiles::read(m_ca->crlFile()));
    QVERIFY(verify(QStringLiteral("signed.bin")));
    // After a good fetch, the entry is non-empty and differs from the damaged bytes it replaced.
    QCOMPARE(cache.load(listUrl(kRootList)).isEmpty(), false);
    QVERIFY(cache.load(listUrl(kRootList)) != cached);
}

void TestRevocationListFetch::testOfflineFolderWins()
{
    // A current root list in the offline folder settings both the good and the revoked fixture,
    // with no request and no cache entry.
    QVERIFY(QFile::copy(m_ca->crlFile(), m_offline + QStringLiteral("/root.crl")));
    const int before = requests().size();
    QVERIFY(verify(QStringLiteral("signed.bin")));
    QVERIFY(!verify(QStringLiteral("revoked.bin")));
    QCOMPARE(requests().size(), before);
    QCOMPARE(cacheEntries(), QStringList());

    // An expired list in the folder is not current: the distribution point is asked.
    QVERIFY(TestFiles::write(m_offline + QStringLiteral("/root.crl"), m_expiredList));
    // The folder's expired list is passed over. A single request for the root list follows, and
    // the file is accepted.
    QVERIFY(verify(QStringLiteral("signed.bin")));
    QCOMPARE(requests().mid(before), QList<QByteArray> {kRootList});
}

void TestRevocationListFetch::testNothingFetchedForOthers_data()
{
    QTest::addColumn<QString>("fixture");

    QTest::addRow("chain to an untrusted root") << "stranger.bin";
    QTest::addRow("another company") << "other.bin";
}

void TestRevocationListFetch::testNothingFetchedForOthers()
{
    QFETCH(QString, fixture);

    const int before = requests().size();
    QVERIFY(!verify(fixture));
    // The count stays the same: untrusted or foreign signers are refused without asking any
    // distribution point.
    QCOMPARE(requests().size(), before);
}

void TestRevocationListFetch::testUnsafeCacheFolderUnused_data()
{
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("otherOwner");

    // Rows for an open folder, a folder readable by everyone, and a folder owned by user 65534.
    // The last is only possible when running as the superuser.
    QTest::addRow("writable by all") << 0777 << false;
    QTest::addRow("readable by all") << 0755 << false;
    QTest::addRow("another user's") << 0700 << true;
}

void TestRevocationListFetch::testUnsafeCacheFolderUnused()
{
    QFETCH(int, permissions);
    QFETCH(bool, otherOwner);

    // A current list in the folder, as if fetched before.
    QVERIFY(verify(QStringLiteral("signed.bin")));
    QCOMPARE(cacheEntries().size(), 1);
    const QString entry = QDir(m_cache).filePath(cacheEntries().first());
    if (otherOwner) {
        if (QFileInfo(m_cache).ownerId() != 0) {
            QSKIP("giving a folder to another user needs the superuser");
        }
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("65534"), m_cache}), 0);
    }
    // The mode is passed to chmod in octal, so 0777 becomes "777".
    QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {QString::number(permissions, 8), m_cache}), 0);
    // The entry's modification time, compared at the end to show it was not rewritten.
    const QDateTime written = QFileInfo(entry).lastModified();

    serve(kRootList, {}, 404);
    // With the folder unsafe, its current entry is not read, so the 404 leaves no list and the
    // file is refused.
    QVERIFY(!verify(QStringLiteral("signed.bin")));
    serve(kRootList, TestFiles::read(m_ca->crlFile()));
    QVERIFY(verify(QStringLiteral("signed.bin")));
    // Fetched again and used, but not written there.
    QCOMPARE(cacheEntries().size(), 1);
    // The fetched list was used but not stored: the entry is still the only one, with its old
    // time.
    QCOMPARE(QFileInfo(entry).lastModified(), written);
}

void TestRevocationListFetch::testSignerRules_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("accepted");

    // Serials put the lower one first. Only the first signer decides, so a bad second signer does
    // not matter and a bad first one cannot be outweighed.
    QTest::addRow("good first, revoked second") << "good-then-revoked.bin" << true;
    QTest::addRow("revoked first, good second") << "revoked-then-good.bin" << false;
    QTest::addRow("good first, untrusted second") << "good-then-untrusted.bin" << true;
    QTest::addRow("untrusted first, good second") << "untrusted-then-good.bin" << false;
    QTest::addRow("key usage without signatures") << "no-signature-use.bin" << false;
}

void TestRevocationListFetch::testSignerRules()
{
    QFETCH(QString, fixture);
    QFETCH(bool, accepted);

    QCOMPARE(verify(fixture), accepted);
}

void TestRevocationListFetch::testServerDown()
{
    // Fetches and caches both the intermediate's list and the root's while the server still
    // answers.
    QVERIFY(verify(QStringLiteral("via-intermediate.bin")));
    // Closed for the rest of the run, which is why this test comes last.
    m_server.call([](TestDownloadServer* server) { server->close(); });

    // Current cached lists stand in for the server.
    QVERIFY(verify(QStringLiteral("via-intermediate.bin")));
    QVERIFY(QDir(m_cache).removeRecursively());
    // With no cache, no offline list and no server, neither chain has a known revocation status
    // and both fixtures are refused.
    QVERIFY(!verify(QStringLiteral("via-intermediate.bin")));
    QVERIFY(!verify(QStringLiteral("signed.bin")));
}

QTEST_GUILESS_MAIN(TestRevocationListFetch)
#include "TestRevocationListFetch.moc"
