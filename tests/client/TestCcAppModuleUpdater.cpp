// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QTest>

#include "client/CcAppCore.h"
#include "client/CcAppModuleUpdater.h"
#include "client/CcAppUpdatesManager.h"
#include "client/settings/CcAppFolders.h"
#include "client/updates/AsyncModuleUpdateManager.h"
#include "client/updates/LocalUiModuleManager.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/QtAppModuleManager.h"
#include "client/updates/QtAppUpdatesChecksManager.h"
#include "client/updates/QtSqlAppUpdatePersistStatesManager.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "support/TestDownloadServer.h"
#include "support/TestEnvironment.h"
#include "support/TestServiceSettings.h"
#include "support/TestTlsCertificates.h"

namespace
{
// The only module the updater is expected to register.
const QString kModule = QStringLiteral("Tavora");
// Request path of the update check; the service's canned responses are keyed by it.
const QString kCheckPath = QStringLiteral("/desktop_init/up");
// Upper bound for waits that depend on the core's worker threads and the HTTPS round trip.
constexpr int kWaitMs = 30000;

QString fetchcorePath()
{
    // The core library is loaded from the build's binary directory rather than from an installed
    // location.
    return QDir(QStringLiteral(TAV_BIN_DIR)).filePath(QStringLiteral("libfetchcore.so"));
}
} // namespace

/**
 * The program's module updater over the real core services, in a scratch profile, with the update
 * service on a loopback HTTPS server: what the start sequence makes and later takes apart.
 */
class TestCcAppModuleUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testProgramRegisteredAndScheduled();
    void testMarkWithoutDownloadIsOnlyCleared();
    void testScheduledCheckAsksService();
    void testTeardownWhileServiceHoldsCheck();

private:
    void makeUpdater();
    AsyncModuleUpdateManager* manager() const;

    std::unique_ptr<TestTlsCertificates> m_certificates;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestDownloadServer> m_service;
    QSharedPointer<CcAppCore> m_core;
    QSharedPointer<CcAppModuleUpdater> m_updater;
};

void TestCcAppModuleUpdater::initTestCase()
{
    // Organisation and application names are set before any QSettings use, so the test, the core
    // and the updater all read one settings store.
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmark"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavora"));
    // Certificates are made once and shared by every test's server.
    m_certificates = std::make_unique<TestTlsCertificates>();
    QVERIFY(m_certificates->isValid());
}

void TestCcAppModuleUpdater::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    // Applied before QSettings or the server are touched, so settings and profile data land in the
    // scratch environment.
    m_env->applyToProcess();
    m_service = std::make_unique<TestDownloadServer>();
    m_service->setTls(m_certificates->serverCertificate(), m_certificates->serverKey());
    QVERIFY(m_service->start());
    QSettings settings;
    // Points the program at the loopback server and its CA. It is synced before CcAppCore is
    // built, so the core reads these values.
    setTestService(settings, m_service->serverPort(), m_certificates->caFile());
    settings.sync();
    m_core = QSharedPointer<CcAppCore>::create(fetchcorePath());
}

void TestCcAppModuleUpdater::cleanup()
{
    // As the application's teardown: the updater first, then the core services.
    m_updater.reset();
    m_core.reset();
    // The server goes after the core, so it outlives any request the core still has open.
    m_service.reset();
    m_env.reset();
}

void TestCcAppModuleUpdater::makeUpdater()
{
    // Kept out of init so each test can seed the database or the service's response before the
    // updater's start sequence runs.
    m_updater = QSharedPointer<CcAppModuleUpdater>::create(
        m_core, m_core->programModule(), std::make_shared<LocalUiModuleManager>(m_core->folders()));
}

AsyncModuleUpdateManager* TestCcAppModuleUpdater::manager() const
{
    // Looked up afresh on each call, since m_updater is replaced per test.
    return m_updater->updatesManager()->moduleUpdateManager(kModule);
}

void TestCcAppModuleUpdater::testProgramRegisteredAndScheduled()
{
    makeUpdater();
    QCOMPARE(m_updater->updatesManager()->moduleNames(), QStringList {kModule});
    QVERIFY(manager()->autoCheckEnabled());
    QCOMPARE(manager()->stage(), valueOf(ModuleUpdateStage::checkForUpdate));
    QCOMPARE(manager()->state(), valueOf(ModuleUpdateState::idle));
    QVERIFY(m_updater->checksManager()->isAutoCheckActive());
}

void TestCcAppModuleUpdater::testMarkWithoutDownloadIsOnlyCleared()
{
    {
        // Writes an install-failed mark for the module, as a previous run would, with no
        // downloaded update behind it. The scope closes this writer before the updater opens the
        // same database.
        QtSqlAppUpdatePersistStatesManager earlierRun(m_core->databaseManager());
        earlierRun.update(
            kModule, [](AppUpdatePersistState& row) { row.flags = AppUpdatePersistState::kInstallFailed; });
    }
    makeUpdater();
    QStringList waiting;
    // The mark alone gives nothing to install. It is cleared to 0 flags and the stage stays at
    // checkForUpdate.
    m_updater->installPendingUpdates(waiting);
    QVERIFY(waiting.isEmpty());
    QCOMPARE(m_updater->updatesManager()->checkTimesStore()->load(kModule).flags, 0u);
    QCOMPARE(manager()->stage(), valueOf(ModuleUpdateStage::checkForUpdate));
}

void TestCcAppModuleUpdater::testScheduledCheckAsksService()
{
    TestDownloadServer::Response nothingNew;
    // A reply naming a version with an empty download URL, which the check must read as no update.
    nothingNew.body = R"({"version":"0.1.0.29","downloadURL":"","installParameters":""})";
    m_service->setResponse(kCheckPath, nothingNew);
    makeUpdater();

    // true means a check was started. QTRY then spins the event loop until the manager is idle.
    QVERIFY(m_updater->checksManager()->checkModuleIfDue(kModule));
    QTRY_VERIFY_WITH_TIMEOUT(manager()->isIdle(), kWaitMs);
    QCOMPARE(manager()->state(), valueOf(ModuleUpdateState::succeeded));
    QVERIFY(!manager()->isUpdateAvailable());
    // Exactly one request reached the service. Its target is the check path with a query that
    // starts with os= and ends with the initiator fields.
    QCOMPARE(m_service->requestTargets().size(), 1);
    const QByteArray target = m_service->requestTargets().first();
    QVERIFY2(target.startsWith(kCheckPath.toLatin1() + "?os="), target.constData());
    QVERIFY2(target.endsWith("&initiator=1&initiatorId=0"), target.constData());
    // Only a successful check records its time in the store.
    QVERIFY(m_updater->updatesManager()->checkTimesStore()->load(kModule).lastSuccCheckTime.isValid());
}

void TestCcAppModuleUpdater::testTeardownWhileServiceHoldsCheck()
{
    TestDownloadServer::Response slow;
    // The server keeps this request open without answering.
    slow.hold = true;
    m_service->setResponse(kCheckPath, slow);
    makeUpdater();
    QVERIFY(m_updater->checksManager()->checkModuleIfDue(kModule));
    // Wait until the request has actually reached the server. The check is then still running.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->heldCount(), 1, kWaitMs);
    QCOMPARE(manager()->state(), valueOf(ModuleUpdateState::running));

    // The check is aborted and its worker ends: the teardown does not wait for the service.
    m_updater.reset();
    // The core is destroyed while the server still holds the request. cleanup then stops the
    // server.
    m_core.reset();
}

QTEST_GUILESS_MAIN(TestCcAppModuleUpdater)
#include "TestCcAppModuleUpdater.moc"
