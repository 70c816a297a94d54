// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The built taskwarden checking a program whose CA publishes its revocation list only at the
// distribution point its certificates name: a loopback server on a thread of its own.

#include <memory>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "TaskProbeFixture.h"
#include "TaskwardenTestClient.h"
#include "support/TestChildProcess.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"
#include "support/TestServerThread.h"
#include "support/TestSigningCa.h"

// Checks that a signed program is run only when the taskwarden binary can get the CA's revocation
// list. It fetches the list from the certificate's distribution point on the loopback server and
// caches it. QtTest runs the two tests in the order declared, so the redirect test restores the
// served list and empties the cache for the test after it.
class TestTaskwardenRevocation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void testRedirectToAnotherServiceRefused();
    void testListFetchedCachedAndRequired();

private:
    /** Runs the probe through a new taskwarden; the task's error, "" when it ran. */
    QString runProbe(QStringList* report);
    // Request targets are counted over the whole test case, so callers take the size first as a
    // baseline and look only at what follows it.
    QList<QByteArray> requests();
    void serveList(const TestDownloadServer::Response& response);

    QTemporaryDir m_dir;
    // The server lives on a thread of its own and is reached only through call().
    TestServerThread<TestDownloadServer> m_server;
    TaskProbeFixture* m_probe = nullptr;
    TestSigningCa* m_ca = nullptr;
    QString m_program;
    // Folder where taskwarden keeps fetched lists; removing it forces the next run to fetch again.
    QString m_cache;
    // Numbers the run folders, so each taskwarden gets a socket folder no earlier run used.
    int m_runs = 0;
};

void TestTaskwardenRevocation::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_probe = new TaskProbeFixture;
    QVERIFY(m_probe->isValid());
    // The server must be started first: its URL becomes the CA's distribution point before the
    // signer is issued.
    QVERIFY(m_server.call([](TestDownloadServer* server) { return server->start(); }));
    const QUrl list = m_server.call([](TestDownloadServer* server) { return server->url(QStringLiteral("/ca.crl")); });

    m_ca = new TestSigningCa(m_dir.filePath(QStringLiteral("ca")));
    QVERIFY(m_ca->isValid());
    m_ca->setDistributionPoint(list.toString());
    const TestSigningCa::Signer maker = m_ca->issue(QStringLiteral("Brenmark Ltd."), 7);
    QVERIFY(!maker.certificate.isEmpty());
    m_program = m_dir.filePath(QStringLiteral("probe"));
    QVERIFY(m_ca->sign(m_probe->unsignedProbe(), m_program, {maker}));
    // Copies the unsigned probe's permissions, so the signed copy can still be run.
    QVERIFY(QFile::setPermissions(m_program, QFile::permissions(m_probe->unsignedProbe())));

    // No list at hand: the administrator's folder is empty.
    const QString offline = m_dir.filePath(QStringLiteral("offline"));
    QVERIFY(QDir().mkpath(offline));
    // An empty offline folder leaves the distribution point as the only place the list can come
    // from.
    QVERIFY(m_ca->writeMachineSettings(m_dir.filePath(QStringLiteral("machine.conf")), {}, offline));
    m_cache = m_dir.filePath(QStringLiteral("cache"));
    TestDownloadServer::Response published;
    // The served body is the CA's own list, so a fetch that reaches this server yields a valid
    // list.
    published.body = TestFiles::read(m_ca->crlFile());
    QVERIFY(!published.body.isEmpty());
    serveList(published);
}

void TestTaskwardenRevocation::serveList(const TestDownloadServer::Response& response)
{
    m_server.call(
        [&response](TestDownloadServer* server) { server->setResponse(QStringLiteral("/ca.crl"), response); });
}

void TestTaskwardenRevocation::cleanupTestCase()
{
    delete m_ca;
    delete m_probe;
}

QString TestTaskwardenRevocation::runProbe(QStringList* report)
{
    QProcessEnvironment environment = m_probe->environment();
    const QString runDir = m_probe->socketDir() + QStringLiteral("/run-%1").arg(++m_runs);
    // Each run gets a fresh run-N folder, and the client below must connect inside that same
    // folder.
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), runDir);
    environment.insert(QStringLiteral("TAV_MACHINE_SETTINGS_FILE"), m_dir.filePath(QStringLiteral("machine.conf")));
    environment.insert(QStringLiteral("TAV_CRL_CACHE_FOLDER"), m_cache);
    // Dropped so the child does not inherit this variable from the fixture's environment.
    environment.remove(QStringLiteral("TASKWARDEN_RESTART_EXIT_STATUS"));
    TestChildProcess taskwarden(QStringLiteral(TAV_TASKWARDEN), QStringList(), environment);

    TaskwardenTestClient client(runDir + QStringLiteral("/84C98A92-53D1-4833-9FC9-F683966BB96D"));
    if (!client.connectToServer()) {
        return QStringLiteral("no connection");
    }
    const QString reportFile = m_probe->newReport();
    // A waited-for task with id 1; the probe writes its report and exits 0, so a non-empty report
    // proves the program ran.
    AdminTask task = makeCreateProcessTask(
        m_program, TaskProbeFixture::probeArgs(reportFile, {QStringLiteral("exit"), QStringLiteral("0")}), true, 1);
    AdminTaskResult result;
    if (!client.sendTask(task) || !client.waitForResult(result)) {
        return QStringLiteral("no result");
    }
    *report = TaskProbeFixture::report(reportFile);
    // An empty error means the task ran; a refusal comes back as its error name, for example
    // "signature_check_failure".
    return QString::fromStdString(result.error);
}

QList<QByteArray> TestTaskwardenRevocation::requests()
{
    return m_server.call([](TestDownloadServer* server) { return server->requestTargets(); });
}

void TestTaskwardenRevocation::testRedirectToAnotherServiceRefused()
{
    // The distribution point sends the fetch on to another service of this machine, which has
    // the list: root's fetch must not go there, so the list is missing and the program refused.
    TestServerThread<TestDownloadServer> other;
    QVERIFY(other.call([](TestDownloadServer* server) { return server->start(); }));
    TestDownloadServer::Response list;
    list.body = TestFiles::read(m_ca->crlFile());
    other.call([&list](TestDownloadServer* server) { server->setResponse(QStringLiteral("/ca.crl"), list); });
    TestDownloadServer::Response redirect;
    redirect.status = 302;
    redirect.location
        = other.call([](TestDownloadServer* server) { return server->url(QStringLiteral("/ca.crl")); }).toEncoded();
    serveList(redirect);

    QStringList report;
    QCOMPARE(runProbe(&report), QStringLiteral("signature_check_failure"));
    QVERIFY(report.isEmpty());
    // No request reached the other server, so the redirect was never followed.
    QVERIFY(other.call([](TestDownloadServer* server) { return server->requestTargets(); }).isEmpty());

    // Restores the real list and empties the cache, so the next test starts with nothing cached
    // and a working distribution point.
    serveList(list);
    QVERIFY(QDir(m_cache).removeRecursively());
}

void TestTaskwardenRevocation::testListFetchedCachedAndRequired()
{
    const int asked = requests().size();
    QStringList report;
    QCOMPARE(runProbe(&report), QString());
    QVERIFY(!report.isEmpty());
    // Exactly one new request, for "/ca.crl": the list was fetched once, at the distribution
    // point.
    QCOMPARE(requests().mid(asked), QList<QByteArray> {"/ca.crl"});
    // Kept in a folder of root's alone.
    const QFileInfo cache(m_cache);
    QCOMPARE(cache.ownerId(), uint(::geteuid()));
    // Qt's user, group and other flags sit in the mask 0x0777, so 0x0700 means read, write and
    // execute for the owner and nothing for anyone else.
    QCOMPARE(int(cache.permissions() & 0x0777), 0x0700);
    QCOMPARE(QDir(m_cache).entryList(QDir::Files).size(), 1);

    // With the server gone, the cached list still serves.
    m_server.call([](TestDownloadServer* server) { server->close(); });
    report.clear();
    QCOMPARE(runProbe(&report), QString());
    QVERIFY(!report.isEmpty());

    // Without it, the revocation state is unknown: the program never runs.
    QVERIFY(QDir(m_cache).removeRecursively());
    report.clear();
    QCOMPARE(runProbe(&report), QStringLiteral("signature_check_failure"));
    QVERIFY(report.isEmpty());
}

QTEST_GUILESS_MAIN(TestTaskwardenRevocation)
#include "TestTaskwardenRevocation.moc"
