// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "TaskProbeFixture.h"
#include "client/updates/FakeModuleManager.h"
#include "client/updates/ModuleUpdateManager.h"
#include "client/updates/ModuleUpdateManagerSerializer.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/workers/UpdateServiceFixture.h"
#include "client/updates/workers/WholeAppModuleUpdateManagerCustomizer.h"
#include "support/TestDownloadServer.h"

namespace
{
constexpr qint32 kCheckDownloadedData = static_cast<qint32>(ModuleUpdateStage::checkDownloadedData);
constexpr qint32 kInstall = static_cast<qint32>(ModuleUpdateStage::install);
constexpr qint32 kFailed = static_cast<qint32>(ModuleUpdateState::failed);
constexpr qint32 kSucceeded = static_cast<qint32>(ModuleUpdateState::succeeded);

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int probeRuns(const QString& report)
{
    return TaskProbeFixture::report(report).filter(QRegularExpression(QStringLiteral("^ran "))).size();
}
} // namespace

/**
 * The program's whole pipeline as its customizer builds it, through a manager: a loopback HTTPS
 * service offers 0.1.0.30 with an installer signed by a test CA, the real downloads plug-in fetches
 * it, its signer is checked, and with no task service it is started directly.
 */
class TestWholeAppModuleUpdateManagerCustomizer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void testSignedInstallerRunsDirectly();
    void testWronglySignedDownloadIsRefused();
    void testInstallerChangedAfterItsCheckIsRefused();
    void testUnwritableProgramFolderNeedsService();

private:
    /** Offers 0.1.0.30 whose installer is file, served under name, with the probe's report. */
    QString offer(const QString& file, const QString& name);
    std::unique_ptr<ModuleUpdateManager> newManager(bool appDirWritable);

    std::unique_ptr<UpdateServiceFixture> m_fixture;
    TestDownloadServer* m_service = nullptr;
    std::unique_ptr<TaskProbeFixture> m_probe;
    QTemporaryDir m_sockets {QDir::tempPath() + QStringLiteral("/tav-XXXXXX")};
    std::shared_ptr<FakeModuleManager> m_module;
};

void TestWholeAppModuleUpdateManagerCustomizer::initTestCase()
{
    m_fixture = std::make_unique<UpdateServiceFixture>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(m_sockets.isValid());
    m_service = &m_fixture->service();
    m_probe = std::make_unique<TaskProbeFixture>();
    QVERIFY(m_probe->isValid());
    m_module = std::make_shared<FakeModuleManager>();
}

void TestWholeAppModuleUpdateManagerCustomizer::cleanupTestCase()
{
    m_probe.reset();
    m_fixture.reset();
}

QString TestWholeAppModuleUpdateManagerCustomizer::offer(const QString& file, const QString& name)
{
    TestDownloadServer::Response installer;
    installer.body = readAll(file);
    m_service->setResponse(QStringLiteral("/files/") + name, installer);
    const QString report = m_probe->newReport();
    const QString reply = QStringLiteral(R"({"version":"0.1.0.30","downloadURL":"%1","installParameters":"%2 exit 0"})")
                              .arg(m_service->url(QStringLiteral("/files/") + name).toString(), report);
    TestDownloadServer::Response check;
    check.body = reply.toUtf8();
    m_service->setResponse(QStringLiteral("/desktop_init/up"), check);
    return report;
}

std::unique_ptr<ModuleUpdateManager> TestWholeAppModuleUpdateManagerCustomizer::newManager(bool appDirWritable)
{
    // No task service listens on this socket.
    auto customizer = std::make_unique<WholeAppModuleUpdateManagerCustomizer>(
        m_fixture->factory(), m_sockets.filePath(QStringLiteral("no-service")), m_module, appDirWritable);
    auto manager = std::make_unique<ModuleUpdateManager>(std::move(customizer), nullptr);
    manager->setInitiator(1, 0);
    return manager;
}

void TestWholeAppModuleUpdateManagerCustomizer::testSignedInstallerRunsDirectly()
{
    const QString report = offer(m_probe->signedProbe(), QStringLiteral("tavora-setup-1"));
    std::unique_ptr<ModuleUpdateManager> manager = newManager(true);
    QVERIFY(manager->check());
    QVERIFY(manager->isUpdateAvailable());
    QVERIFY(manager->download());
    QCOMPARE(manager->stage(), kCheckDownloadedData);
    QCOMPARE(manager->state(), kSucceeded);
    const QString downloaded = QDir::tempPath()
        + QStringLiteral("/tavora-%1/526B319D-117D-48CD-96F0-CDC9479C66CD/Tavora/tavora-setup-1").arg(getuid());
    QCOMPARE(readAll(downloaded), readAll(m_probe->signedProbe()));

    QVERIFY(manager->install());
    QVERIFY(manager->isInstalled());
    QVERIFY(manager->currentErrorText().empty());
    QCOMPARE(probeRuns(report), 1);
    QVERIFY(TaskProbeFixture::report(report).contains(QStringLiteral("arg exit")));
}

void TestWholeAppModuleUpdateManagerCustomizer::testWronglySignedDownloadIsRefused()
{
    const QString report = offer(m_probe->foreignProbe(), QStringLiteral("tavora-setup-2"));
    std::unique_ptr<ModuleUpdateManager> manager = newManager(true);
    QVERIFY(manager->check());
    QVERIFY(!manager->download());
    QCOMPARE(manager->stage(), kCheckDownloadedData);
    QCOMPARE(manager->state(), kFailed);
    QCOMPARE(QString::fromStdString(manager->currentErrorText()), QStringLiteral("Signature check failure."));
    QVERIFY(!manager->canInstall());
    QVERIFY(!manager->install());
    QCOMPARE(probeRuns(report), 0);
}

void TestWholeAppModuleUpdateManagerCustomizer::testInstallerChangedAfterItsCheckIsRefused()
{
    const QString report = offer(m_probe->signedProbe(), QStringLiteral("tavora-setup-3"));
    std::unique_ptr<ModuleUpdateManager> manager = newManager(true);
    QVERIFY(manager->check());
    QVERIFY(manager->download());
    // As an installer kept from an earlier run may be by now.
    const QString downloaded = QDir::tempPath()
        + QStringLiteral("/tavora-%1/526B319D-117D-48CD-96F0-CDC9479C66CD/Tavora/tavora-setup-3").arg(getuid());
    QByteArray bytes = readAll(downloaded);
    QVERIFY(!bytes.isEmpty());
    bytes[100] = static_cast<char>(bytes.at(100) ^ 1);
    QFile file(downloaded);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    QVERIFY(!manager->install());
    QCOMPARE(manager->stage(), kInstall);
    QCOMPARE(manager->state(), kFailed);
    QCOMPARE(QString::fromStdString(manager->currentErrorText()), QStringLiteral("Signature check failure."));
    QCOMPARE(probeRuns(report), 0);
}

void TestWholeAppModuleUpdateManagerCustomizer::testUnwritableProgramFolderNeedsService()
{
    const QString report = offer(m_probe->signedProbe(), QStringLiteral("tavora-setup-4"));
    std::unique_ptr<ModuleUpdateManager> manager = newManager(false);
    QVERIFY(manager->check());
    QVERIFY(manager->download());
    QVERIFY(!manager->install());
    QCOMPARE(manager->state(), kFailed);
    QCOMPARE(QString::fromStdString(manager->currentErrorText()), QStringLiteral("Update service is not available"));
    QCOMPARE(probeRuns(report), 0);
}

QTEST_GUILESS_MAIN(TestWholeAppModuleUpdateManagerCustomizer)
#include "TestWholeAppModuleUpdateManagerCustomizer.moc"
