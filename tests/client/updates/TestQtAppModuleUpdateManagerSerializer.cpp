// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QFile>
#include <QSharedPointer>
#include <QTemporaryDir>
#include <QTest>

#include "client/updates/BaseModuleUpdateChecker.h"
#include "client/updates/FakeModuleManager.h"
#include "client/updates/ModuleUpdateDataChecker.h"
#include "client/updates/ModuleUpdateDataInstaller.h"
#include "client/updates/ModuleUpdateInfo.h"
#include "client/updates/ModuleUpdateInstallPrerequisitesChecker.h"
#include "client/updates/ModuleUpdateManager.h"
#include "client/updates/ModuleUpdateManagerCustomizer.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/QtAppModuleUpdateDataRetriever.h"
#include "client/updates/QtAppModuleUpdateManagerSerializer.h"
#include "client/updates/QtSqlAppUpdateManagersPersistStatesManager.h"
#include "kescl/data/qt/DataFileProvider.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"

namespace
{
// Held as qint32 because stored rows and state() compare as plain integers.
constexpr qint32 kSucceeded = static_cast<qint32>(ModuleUpdateState::succeeded);
constexpr qint32 kIdle = static_cast<qint32>(ModuleUpdateState::idle);
// The exact JSON the serializer should write for offeredInfo(): keys in alphabetical order and
// slashes escaped as "\/". The offer test compares the stored row with it character for character.
const QString kInfoText = QStringLiteral(
    R"({"downloadURL":"https:\/\/updates.example.test\/setup.bin","installParameters":"--silent --restart",)"
    R"("installerLaunchAppParameter":"--launch","version":"0.1.0.30"})");

// Field for field, the same update that kInfoText describes.
std::unique_ptr<ModuleUpdateInfo> offeredInfo()
{
    auto info = std::make_unique<ModuleUpdateInfo>();
    info->setVersion("0.1.0.30");
    info->setDownloadURL("https://updates.example.test/setup.bin");
    info->setInstallParameters("--silent --restart");
    info->setInstallerLaunchAppParameter("--launch");
    return info;
}

/** A checker that finds the update it was given, or none. */
class OfferChecker : public BaseModuleUpdateChecker
{
public:
    explicit OfferChecker(bool offers)
        : m_offers(offers)
    {
    }
    // Always succeeds. With offers false it sets nothing and clears nothing, so a fresh checker
    // then reports no update.
    bool check() override
    {
        if (m_offers) {
            m_info = offeredInfo();
        }
        return true;
    }
    // Availability depends only on whether an info is held, whether a check set it or a restore
    // did.
    bool isUpdateAvailable() const override
    {
        return m_info != nullptr;
    }
    const BaseModuleUpdateInfo* updateInfo() const override
    {
        return m_info.get();
    }
    void setUpdateInfo(std::unique_ptr<BaseModuleUpdateInfo> info) override
    {
        m_info = std::move(info);
    }
    // A null on either side counts as a different version.
    bool sameVersion(const BaseModuleUpdateInfo* a, const BaseModuleUpdateInfo* b) const override
    {
        return a && b && a->version() == b->version();
    }

private:
    bool m_offers;
    std::unique_ptr<BaseModuleUpdateInfo> m_info;
};

/** Stands for a download that has put the installer at a known path, or that fails. */
class PresetFileRetriever : public QtAppModuleUpdateDataRetriever
{
public:
    // The base gets empty arguments because retrieve() never downloads anything. It sets the file
    // path even when it reports failure.
    PresetFileRetriever(const QString& path, bool succeeds)
        : QtAppModuleUpdateDataRetriever({}, QUrl(), QString(), QString())
        , m_path(path)
        , m_succeeds(succeeds)
    {
    }
    bool retrieve() override
    {
        setFile(m_path);
        return m_succeeds;
    }

private:
    QString m_path;
    bool m_succeeds;
};

// Each run picks whether an update is offered, where the installer is and whether the download
// succeeds. The prerequisites checker and installer are null, and these tests go no further than
// download.
class TestCustomizer : public ModuleUpdateManagerCustomizer
{
public:
    TestCustomizer(bool offers, const QString& installer, bool downloadSucceeds)
        : m_offers(offers)
        , m_installer(installer)
        , m_downloadSucceeds(downloadSucceeds)
    {
    }
    bool autoCheckEnabled() override
    {
        return true;
    }
    std::unique_ptr<BaseModuleUpdateChecker> createChecker(qint32, qint32) override
    {
        return std::make_unique<OfferChecker>(m_offers);
    }
    std::unique_ptr<ModuleUpdateDataRetriever> createRetriever(const BaseModuleUpdateInfo*) override
    {
        return std::make_unique<PresetFileRetriever>(m_installer, m_downloadSucceeds);
    }
    std::unique_ptr<ModuleUpdateDataChecker> createDataChecker(
        const BaseModuleUpdateInfo*, const std::shared_ptr<ModuleUpdateDataRetriever>&) override
    {
        return std::make_unique<ModuleUpdateDataChecker>();
    }
    std::unique_ptr<ModuleUpdateInstallPrerequisitesChecker> createPrerequisitesChecker() override
    {
        return nullptr;
    }
    std::unique_ptr<ModuleUpdateDataInstaller> createInstaller(
        const BaseModuleUpdateInfo*, const std::shared_ptr<ModuleUpdateDataRetriever>&) override
    {
        return nullptr;
    }
    // Empty, since OfferChecker never fetches anything.
    QString updateCheckUrl(qint32, qint32) override
    {
        return QString();
    }

private:
    bool m_offers;
    QString m_installer;
    bool m_downloadSucceeds;
};
} // namespace

class TestQtAppModuleUpdateManagerSerializer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testOfferComesBackWithoutCheck();
    void testDownloadedInstallerComesBack();
    void testRemovedInstallerIsNotRestored();
    void testNoOfferWritesNothing();
    void testFailedDownloadKeepsEarlierRow();
    void testStoredRowsThatAreNotRestored_data();
    void testStoredRowsThatAreNotRestored();
    void testEmptyParametersRestore();

private:
    /** A new run: fresh stores over the same database, and a manager for the module. */
    std::unique_ptr<ModuleUpdateManager> startRun(bool offers = true, bool downloadSucceeds = true);
    QString installerPath() const;

    // Holds both the SQLite file and the installer, and outlives every run within one test.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<FakeModuleManager> m_module;
    QSharedPointer<MultiThreadedSqlDatabaseManager> m_database;
    std::shared_ptr<QtSqlAppUpdateManagersPersistStatesManager> m_store;
    // Numbers the runs so that each database connection gets a name of its own.
    int m_runs = 0;
};

// Each test starts with a new directory and an installer file already written, which the preset
// retriever reports as the download.
void TestQtAppModuleUpdateManagerSerializer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_module = std::make_shared<FakeModuleManager>();
    QFile installer(installerPath());
    QVERIFY(installer.open(QIODevice::WriteOnly));
    installer.write("installer");
}

// The store is released before the database it was built on, and the directory, which holds their
// files, goes last.
void TestQtAppModuleUpdateManagerSerializer::cleanup()
{
    m_store.reset();
    m_database.reset();
    m_module.reset();
    m_dir.reset();
}

std::unique_ptr<ModuleUpdateManager> TestQtAppModuleUpdateManagerSerializer::startRun(
    bool offers, bool downloadSucceeds)
{
    // An earlier run's manager may still hold its stores, so each run's connections get names of their own.
    m_store.reset();
    // Every run opens the same database file, but under the connection name "run1", "run2", and so
    // on.
    m_database = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("db.sqlite")), QStringLiteral("run%1").arg(++m_runs));
    m_store = std::make_shared<QtSqlAppUpdateManagersPersistStatesManager>(m_database);
    auto manager = std::make_unique<ModuleUpdateManager>(
        std::make_unique<TestCustomizer>(offers, installerPath(), downloadSucceeds),
        std::make_unique<QtAppModuleUpdateManagerSerializer>(m_store, m_module));
    // The initiator 1/7 set here is checked when the offer test restores it.
    manager->setInitiator(1, 7);
    return manager;
}

QString TestQtAppModuleUpdateManagerSerializer::installerPath() const
{
    // init writes the installer at this path, and PresetFileRetriever reports it as downloaded.
    return m_dir->filePath(QStringLiteral("setup 0.1.0.30.bin"));
}

// The first manager is destroyed before the second starts. The second is told offers=false, so its
// update can come only from the stored row, and it must restore at stage 0 as succeeded.
void TestQtAppModuleUpdateManagerSerializer::testOfferComesBackWithoutCheck()
{
    {
        std::unique_ptr<ModuleUpdateManager> first = startRun();
        QVERIFY(first->check());
        QVERIFY(first->saveOrRestore(true));
    }
    std::unique_ptr<ModuleUpdateManager> second = startRun(false);
    QVERIFY(second->saveOrRestore(false));

    QCOMPARE(second->stage(), 0);
    QCOMPARE(second->state(), kSucceeded);
    QCOMPARE(second->initiator().initiator, 1);
    QCOMPARE(second->initiator().initiatorId, 7);
    QVERIFY(second->isUpdateAvailable());
    const auto* info = dynamic_cast<const ModuleUpdateInfo*>(second->updateInfo().get());
    QVERIFY(info);
    QCOMPARE(info->version(), std::string("0.1.0.30"));
    QCOMPARE(info->downloadURL(), std::string("https://updates.example.test/setup.bin"));
    QCOMPARE(info->installParameters(), std::string("--silent --restart"));
    QCOMPARE(info->installerLaunchAppParameter(), std::string("--launch"));

    // The raw row keeps the JSON text and the module version current when it was written.
    AppUpdateManagerPersistState row;
    QVERIFY(m_store->load(QString::fromStdString(m_module->name()), row));
    QCOMPARE(row.info, kInfoText);
    QCOMPARE(row.currentVersion, QString::fromStdString(m_module->version()));
}

void TestQtAppModuleUpdateManagerSerializer::testDownloadedInstallerComesBack()
{
    // The first run's provider removes the installer it did not download itself when it goes.
    std::unique_ptr<ModuleUpdateManager> first = startRun();
    QVERIFY(first->check());
    QVERIFY(first->download());
    QVERIFY(first->saveOrRestore(true));

    std::unique_ptr<ModuleUpdateManager> second = startRun(false);
    QVERIFY(second->saveOrRestore(false));
    // The download puts the restored manager at stage 2. worker(1) is its retriever, whose file
    // provider points back at the same installer.
    QCOMPARE(second->stage(), 2);
    QCOMPARE(second->state(), kSucceeded);
    QVERIFY(second->isDownloaded());
    auto retriever = std::dynamic_pointer_cast<ModuleUpdateDataRetriever>(second->worker(1));
    QVERIFY(retriever);
    auto provider = std::dynamic_pointer_cast<DataFileProvider>(retriever->dataProvider());
    QVERIFY(provider);
    QCOMPARE(QString::fromStdString(provider->filePath()), installerPath());
}

// The installer is deleted between runs, and the whole row is rejected: the manager is left idle
// at stage 0 and does not even keep the offer.
void TestQtAppModuleUpdateManagerSerializer::testRemovedInstallerIsNotRestored()
{
    {
        std::unique_ptr<ModuleUpdateManager> first = startRun();
        QVERIFY(first->check());
        QVERIFY(first->download());
        QVERIFY(first->saveOrRestore(true));
    }
    QFile::remove(installerPath());
    std::unique_ptr<ModuleUpdateManager> second = startRun(false);
    QVERIFY(!second->saveOrRestore(false));
    QCOMPARE(second->stage(), 0);
    QCOMPARE(second->state(), kIdle);
    QVERIFY(!second->isUpdateAvailable());
}

// A later run that finds no update does not overwrite the stored offer, and saveOrRestore(true)
// returns false. A third run still restores 0.1.0.30.
void TestQtAppModuleUpdateManagerSerializer::testNoOfferWritesNothing()
{
    {
        std::unique_ptr<ModuleUpdateManager> first = startRun();
        QVERIFY(first->check());
        QVERIFY(first->saveOrRestore(true));
    }
    std::unique_ptr<ModuleUpdateManager> second = startRun(false);
    QVERIFY(second->check());
    QVERIFY(!second->saveOrRestore(true));

    std::unique_ptr<ModuleUpdateManager> third = startRun(false);
    QVERIFY(third->saveOrRestore(false));
    QCOMPARE(third->updateInfo()->version(), std::string("0.1.0.30"));
}

// The failed download is not saved, even though the retriever set a file path. The row keeps the
// earlier stage 0 with no file.
void TestQtAppModuleUpdateManagerSerializer::testFailedDownloadKeepsEarlierRow()
{
    std::unique_ptr<ModuleUpdateManager> first = startRun(true, false);
    QVERIFY(first->check());
    QVERIFY(first->saveOrRestore(true));
    QVERIFY(!first->download());
    QVERIFY(!first->saveOrRestore(true));

    AppUpdateManagerPersistState row;
    QVERIFY(m_store->load(QString::fromStdString(m_module->name()), row));
    QCOMPARE(row.stage, 0);
    QVERIFY(row.file.isEmpty());
}

// Each row breaks one rule that a restore must check: the version differs from the module's by an
// added ".1", the state is failed, the info is empty, cut off or missing installParameters, or
// stage 2 has no file.
void TestQtAppModuleUpdateManagerSerializer::testStoredRowsThatAreNotRestored_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint32>("state");
    QTest::addColumn<QString>("info");
    QTest::addColumn<qint32>("stage");
    QTest::addColumn<QString>("file");

    const QString current = QString::fromStdString(FakeModuleManager().version());
    QTest::addRow("written by another version")
        << current + QStringLiteral(".1") << kSucceeded << kInfoText << 0 << QString();
    QTest::addRow("not succeeded") << current << static_cast<qint32>(ModuleUpdateState::failed) << kInfoText << 0
                                   << QString();
    QTest::addRow("empty info") << current << kSucceeded << QString() << 0 << QString();
    QTest::addRow("unreadable info") << current << kSucceeded << QStringLiteral("{\"version\":") << 0 << QString();
    QTest::addRow("info without installParameters")
        << current << kSucceeded << QStringLiteral(R"({"downloadURL":"u","version":"0.1.0.30"})") << 0 << QString();
    QTest::addRow("downloaded without a file") << current << kSucceeded << kInfoText << 2 << QString();
}

void TestQtAppModuleUpdateManagerSerializer::testStoredRowsThatAreNotRestored()
{
    QFETCH(QString, version);
    QFETCH(qint32, state);
    QFETCH(QString, info);
    QFETCH(qint32, stage);
    QFETCH(QString, file);

    // The manager exists before the row is written, so the restore reads the store at the time of
    // the call.
    std::unique_ptr<ModuleUpdateManager> manager = startRun(false);
    AppUpdateManagerPersistState row;
    row.currentVersion = version;
    row.state = state;
    row.info = info;
    row.stage = stage;
    row.file = file;
    QVERIFY(m_store->save(QString::fromStdString(m_module->name()), row));

    // Every rejected row leaves the manager as if nothing were stored: idle at stage 0, with no
    // update.
    QVERIFY(!manager->saveOrRestore(false));
    QCOMPARE(manager->stage(), 0);
    QCOMPARE(manager->state(), kIdle);
    QVERIFY(!manager->isUpdateAvailable());
}

// Unlike a missing installParameters key, keys present with empty values are accepted and come
// back as empty strings.
void TestQtAppModuleUpdateManagerSerializer::testEmptyParametersRestore()
{
    std::unique_ptr<ModuleUpdateManager> manager = startRun(false);
    AppUpdateManagerPersistState row;
    row.currentVersion = QString::fromStdString(m_module->version());
    row.state = kSucceeded;
    row.info = QStringLiteral(
        R"({"downloadURL":"u","installParameters":"","installerLaunchAppParameter":"","version":"0.1.0.30"})");
    QVERIFY(m_store->save(QString::fromStdString(m_module->name()), row));

    QVERIFY(manager->saveOrRestore(false));
    const auto* info = dynamic_cast<const ModuleUpdateInfo*>(manager->updateInfo().get());
    QVERIFY(info);
    QCOMPARE(info->downloadURL(), std::string("u"));
    QVERIFY(info->installParameters().empty());
    QVERIFY(info->installerLaunchAppParameter().empty());
}

QTEST_GUILESS_MAIN(TestQtAppModuleUpdateManagerSerializer)
#include "TestQtAppModuleUpdateManagerSerializer.moc"
