// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaType>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "client/CcAppCore.h"
#include "client/CcAppModuleRestartManager.h"
#include "client/network/CcAppNetworkAccessChief.h"
#include "client/settings/AppInfo.h"
#include "client/settings/CcAppFolders.h"
#include "client/updates/QtAppModuleManager.h"
#include "corelink/AbstractDownload.h"
#include "kescl/data/qt/AbstractDownloadFactory.h"
#include "kescl/events/kesConsumesVaEvents.h"
#include "kescl/sql/SqlSettingsTable.h"
#include "support/TestChildProcess.h"

namespace
{
// Exercises CcAppCore, which is built from the path of a downloads library and exposes a download
// factory, the program module, the restart manager and a web UI settings table. initTestCase
// points the XDG data and config folders into a temporary directory before any core is built, so
// the database a core writes lands there. Plugin variants run in a probe child process, while the
// other tests build a core in this process from libfetchcore.so. The names below are the
// meta-types that registerFrameworkMetaTypes must make known, looked up in this order and compared
// by index after a second registration.
const char* const kFrameworkTypes[] = {"AbstractDownloadCommand", "NetworkTrafficDirection", "AbstractError",
    "QVector<qint64>", "AbstractDownloadCreatedBy", "AbstractDownloadPersistentInfoSortByPlusOrder", "QtHostAndPort",
    "QtConnectionsMap", "AbstractNewDownloadsRequest", "AbstractNewDownloadsRequestJob",
    "AbstractDownloadFileOps::FileInitializeOperation", "QVector<AbstractDownloadFileOps::FileInitializeOperation>",
    "AbstractDownloadPriority"};

// TAV_BIN_DIR is fixed at build time, so the real library is found wherever the test runs from.
QString fetchcorePath()
{
    return QDir(QStringLiteral(TAV_BIN_DIR)).filePath(QStringLiteral("libfetchcore.so"));
}

// Test plugins sit beside the test executable and follow the lib<name>.so pattern, so "good"
// becomes libtest_downloads_plugin_good.so.
QString testPluginPath(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lib%1.so").arg(name));
}

// Keeps only the type of each event, ignoring source and arguments, so a test can compare the
// exact sequence of types raised.
class EventCounter : public kesConsumesVaEvents
{
public:
    void onVaEventArgs(kesRaisesVaEvents* /*source*/, int type, va_list /*args*/) override
    {
        types.push_back(type);
    }

    std::vector<int> types;
};
} // namespace

class TestCcAppCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testPluginVariants_data();
    void testPluginVariants();
    void testIdsAreUniqueAcrossThreads();
    void testFactoryAfterTeardownMakesNothing();
    void testFrameworkMetaTypesRegisteredOnce();
    void testDatabaseInDataFolder();
    void testProgramModule();
    void testShutdownRequestReachesRestartManager_data();
    void testShutdownRequestReachesRestartManager();
    void testModuleStateAtAboutToQuit();

private:
    QTemporaryDir m_home;
};

void TestCcAppCore::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Must run before any core exists; testDatabaseInDataFolder relies on the data folder
    // resolving under m_home.
    qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    // The organisation and application names are part of the folder paths Qt's standard locations
    // build from.
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmark"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavora"));
}

void TestCcAppCore::testPluginVariants_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("expected");
    // The expected strings read as the module name the probe found and then the ids of two
    // downloads it tried to make, with "none" where nothing came back.
    QTest::addRow("fetchcore makes downloads numbered from 0") << fetchcorePath() << "module http downloads 0 1";
    QTest::addRow("a module that makes no download")
        << testPluginPath("test_downloads_plugin_good") << "module first downloads none none";
    QTest::addRow("no export") << testPluginPath("test_downloads_plugin_noexport") << "module none downloads none none";
    QTest::addRow("a null entry") << testPluginPath("test_downloads_plugin_nullentry")
                                  << "module none downloads none none";
    QTest::addRow("no module names") << testPluginPath("test_downloads_plugin_nonames")
                                     << "module none downloads none none";
    // A name with no library behind it must give the same all-none report as the broken exports,
    // not a crash.
    QTest::addRow("no library") << testPluginPath("test_downloads_plugin_missing") << "module none downloads none none";
}

void TestCcAppCore::testPluginVariants()
{
    QFETCH(QString, plugin);
    QFETCH(QString, expected);
    // Each variant runs in its own process, so a bad library never loads into this one and every
    // probe starts its own fetchcore from nothing.
    const QString probe = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tav_test_coreprobe"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A separate "probe" data folder keeps the child's files apart from the "data" folder the
    // in-process cores use.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(m_home.path()).filePath(QStringLiteral("probe")));
    TestChildProcess child(probe, {plugin}, environment);
    const QString line = child.waitForLine(QString());
    // Even the broken-plugin rows expect a clean exit code of 0; a failure shows only in the
    // printed line.
    QCOMPARE(child.waitForExit(), 0);
    QCOMPARE(line, expected);
}

void TestCcAppCore::testIdsAreUniqueAcrossThreads()
{
    // 4 threads each call create() 25 times concurrently; the lock covers only the vector, so the
    // factory itself is what is under test.
    CcAppCore core(fetchcorePath());
    QVERIFY(core.downloadsModule());
    const QSharedPointer<AbstractDownloadFactory> factory = core.downloadFactory();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    std::mutex mutex;
    std::vector<qint64> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&]() {
            for (int i = 0; i < kPerThread; ++i) {
                const std::unique_ptr<AbstractDownload> download = factory->create();
                const std::lock_guard<std::mutex> locker(mutex);
                // A null download is recorded as -1, which would sort first and make the
                // comparison fail.
                ids.push_back(download ? download->id() : -1);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // After sorting, the 100 ids must be exactly 0 to 99: any duplicate, gap or null breaks the
    // equality.
    std::sort(ids.begin(), ids.end());
    std::vector<qint64> expected(kThreads * kPerThread);
    for (size_t i = 0; i < expected.size(); ++i) {
        expected[i] = qint64(i);
    }
    QVERIFY(ids == expected);
}

void TestCcAppCore::testFactoryAfterTeardownMakesNothing()
{
    // The factory is held outside the block so it outlives the core that made it.
    QSharedPointer<AbstractDownloadFactory> factory;
    {
        CcAppCore core(fetchcorePath());
        factory = core.downloadFactory();
        QVERIFY(factory->create() != nullptr);
    }
    // Once the core is gone both create overloads, with and without a parent, return null instead
    // of a download.
    QVERIFY(factory->create() == nullptr);
    QVERIFY(factory->create(this) == nullptr);
}

void TestCcAppCore::testFrameworkMetaTypesRegisteredOnce()
{
    CcAppCore::registerFrameworkMetaTypes();
    QVector<int> ids;
    for (const char* name : kFrameworkTypes) {
        const int id = QMetaType::type(name);
        QVERIFY2(id != QMetaType::UnknownType, name);
        ids.append(id);
    }
    // A second call, as a second core would make, leaves every name with the type it had.
    CcAppCore::registerFrameworkMetaTypes();
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(QMetaType::type(kFrameworkTypes[i]), ids.at(i));
    }
    // The id found by name must match the one the template gives, so the name is bound to the real
    // AbstractError type.
    QCOMPARE(QMetaType::type("AbstractError"), qMetaTypeId<AbstractError>());
}

void TestCcAppCore::testDatabaseInDataFolder()
{
    CcAppCore core(fetchcorePath());
    const QString expected = QDir(CcAppFolders().appDataDir()).filePath(QStringLiteral("db.sqlite"));
    // Confirms the XDG override took effect before anything is written.
    QVERIFY(expected.startsWith(m_home.path()));
    QVERIFY(core.webUiSettingsTable()->setValue(QStringLiteral("js_probe"), QStringLiteral("kept")));
    // The file is checked only after a successful write, then read back through the same table.
    QVERIFY(QFileInfo::exists(expected));
    QCOMPARE(core.webUiSettingsTable()->value(QStringLiteral("js_probe")), QStringLiteral("kept"));
}

void TestCcAppCore::testProgramModule()
{
    CcAppCore core(fetchcorePath());
    const QSharedPointer<QtAppModuleManager> module = core.programModule();
    QCOMPARE(QString::fromStdString(module->name()), QStringLiteral("Tavora"));
    QCOMPARE(QString::fromStdString(module->version()), appVersionString());
    // A core's program module reports itself running as soon as the core is constructed.
    QCOMPARE(module->moduleState(), int(ModuleManager::kStateRunning));
    QVERIFY(!module->isReplaceableWhileRunning());
    QVERIFY(core.networkAccessChief());
    QVERIFY(core.folders());
}

void TestCcAppCore::testShutdownRequestReachesRestartManager_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("restart");
    QTest::addRow("shut down and start again") << 1 << true;
    QTest::addRow("shut down only") << 0 << false;
    // Only mode 1 asks for a restart; 0 and any other value, such as 2, shut down without one.
    QTest::addRow("an unknown mode does not restart") << 2 << false;
}

void TestCcAppCore::testShutdownRequestReachesRestartManager()
{
    QFETCH(int, mode);
    QFETCH(bool, restart);
    CcAppCore core(fetchcorePath());
    QSignalSpy requested(core.programModule().data(), &QtAppModuleManager::shutdownRequested);
    QSignalSpy shutdown(core.moduleRestartManager().data(), &CcAppModuleRestartManager::shutdownRequested);
    // requestModuleShutdown returns true even for the unknown mode.
    QVERIFY(core.programModule()->requestModuleShutdown(mode));
    QCOMPARE(requested.count(), 1);
    // The module's signal carries the restart flag, and the restart manager must end up with that
    // same flag.
    QCOMPARE(requested.at(0).at(0).toBool(), restart);
    QCOMPARE(shutdown.count(), 1);
    QCOMPARE(core.moduleRestartManager()->isRestartNeeded(), restart);
}

void TestCcAppCore::testModuleStateAtAboutToQuit()
{
    // Built on its own, without a core, so only the module reacts to the quit signal.
    QtAppModuleManager module(QStringLiteral("Tavora"), QStringLiteral("0.1.0.29"));
    EventCounter counter;
    module.addVaEventsConsumer(&counter);
    // Invokes QCoreApplication's aboutToQuit signal synchronously without quitting, so the
    // module's handler runs before the next line.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    QCOMPARE(module.moduleState(), int(ModuleManager::kStateAboutToQuit));
    // Exactly one event, of type 0, reaches the consumer.
    QCOMPARE(counter.types, std::vector<int> {0});
    // The counter is declared after the module and so destroyed first; unregistering here keeps
    // the module from holding it past its lifetime.
    module.removeVaEventsConsumer(&counter);
}

// A core application without a GUI is enough, as nothing here makes widgets.
QTEST_GUILESS_MAIN(TestCcAppCore)
#include "TestCcAppCore.moc"
