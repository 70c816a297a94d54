// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "kescl/signature/FileSignature.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"
#include "support/TestServerThread.h"
#include "support/TestSigningCa.h"
#include "taskwarden/linux/SealedProgramCheck.h"
#include "taskwarden/linux/SealedProgramCopy.h"

/**
 * The check of a signed program whose CA publishes its revocation list at a loopback server, which
 * answers at once or holds the request as a slow distribution point does.
 */
class TestSealedProgramCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void testSignedProgramPasses();
    void testCheckThatGoesWaitsForNoFetch();

private:
    void serveList(bool hold);
    int heldRequests();

    QTemporaryDir m_dir;
    TestServerThread<TestDownloadServer> m_server;
    std::unique_ptr<TestSigningCa> m_ca;
    QString m_program;
    int m_runs = 0;
};

void TestSealedProgramCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_server.call([](TestDownloadServer* server) { return server->start(); }));
    m_ca = std::make_unique<TestSigningCa>(m_dir.filePath(QStringLiteral("ca")));
    QVERIFY(m_ca->isValid());
    m_ca->setDistributionPoint(
        m_server.call([](TestDownloadServer* server) { return server->url(QStringLiteral("/ca.crl")); }).toString());
    const TestSigningCa::Signer maker = m_ca->issue(QString::fromLatin1(kExpectedFileSigner), 7);
    QVERIFY(!maker.certificate.isEmpty());
    const QString plain = m_dir.filePath(QStringLiteral("program.unsigned"));
    QVERIFY(TestFiles::write(plain, QByteArray(64 * 1024, 'p')));
    m_program = m_dir.filePath(QStringLiteral("program"));
    QVERIFY(m_ca->sign(plain, m_program, {maker}));

    // No list at hand: the administrator's folder is empty, and each test starts without a cache.
    const QString offline = m_dir.filePath(QStringLiteral("offline"));
    QVERIFY(QDir().mkpath(offline));
    const QString settings = m_dir.filePath(QStringLiteral("machine.conf"));
    QVERIFY(m_ca->writeMachineSettings(settings, {}, offline));
    qputenv("TAV_MACHINE_SETTINGS_FILE", settings.toUtf8());
}

void TestSealedProgramCheck::init()
{
    qputenv("TAV_CRL_CACHE_FOLDER", m_dir.filePath(QStringLiteral("cache-%1").arg(++m_runs)).toUtf8());
}

void TestSealedProgramCheck::serveList(bool hold)
{
    TestDownloadServer::Response response;
    response.body = TestFiles::read(m_ca->crlFile());
    response.hold = hold;
    QVERIFY(!response.body.isEmpty());
    m_server.call(
        [&response](TestDownloadServer* server) { server->setResponse(QStringLiteral("/ca.crl"), response); });
}

int TestSealedProgramCheck::heldRequests()
{
    return m_server.call([](TestDownloadServer* server) { return server->heldCount(); });
}

void TestSealedProgramCheck::testSignedProgramPasses()
{
    serveList(false);
    SealedProgramCheck check;
    QSignalSpy finished(&check, &SealedProgramCheck::finished);
    check.start(m_program, QString::fromLatin1(kExpectedFileSigner));
    QVERIFY(finished.wait(120000));
    QVERIFY(check.takeProgram());
}

void TestSealedProgramCheck::testCheckThatGoesWaitsForNoFetch()
{
    serveList(true);
    auto check = std::make_unique<SealedProgramCheck>();
    check->start(m_program, QString::fromLatin1(kExpectedFileSigner));
    QTRY_COMPARE_WITH_TIMEOUT(heldRequests(), 1, 60000);

    // Gone while its list is still on the way: the fetch goes on without it.
    check.reset();
    QTest::qWait(250);
    QCOMPARE(heldRequests(), 1);
    QVERIFY(!SealedProgramCheck::waitForLeftChecks(std::chrono::milliseconds(0)));

    // And ends by itself once the list comes.
    m_server.call([](TestDownloadServer* server) { server->releaseHeld(); });
    QVERIFY(SealedProgramCheck::waitForLeftChecks(std::chrono::seconds(120)));
}

QTEST_GUILESS_MAIN(TestSealedProgramCheck)
#include "TestSealedProgramCheck.moc"
