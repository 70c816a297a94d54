// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDir>
#include <QFile>
#include <QSharedPointer>
#include <QTemporaryDir>
#include <QTest>

#include "client/settings/CcAppFolders.h"
#include "client/updates/LocalUiModuleManager.h"

// Tests LocalUiModuleManager, which reports the name local_ui and a module state that stays
// running, and takes its version from the file_desc.json in the per-user UI folder. initTestCase
// redirects the data folder into a temporary directory once for all tests. CcAppFolders is then
// expected to place onlineUiDir inside that directory, so descriptors written there reach the
// manager.
class TestLocalUiModuleManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testIsAModuleThatNeverChanges();
    void testVersionIsReadAtEachCall();

private:
    QTemporaryDir m_dir;
};

void TestLocalUiModuleManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The per-user copy lives under the data folder, which the test keeps private.
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
}

void TestLocalUiModuleManager::testIsAModuleThatNeverChanges()
{
    // A shutdown request is accepted, yet the state comparisons on either side show the module
    // still running.
    LocalUiModuleManager manager(QSharedPointer<CcAppFolders>::create());
    QCOMPARE(manager.name(), std::string("local_ui"));
    QCOMPARE(manager.moduleState(), ModuleManager::kStateRunning);
    QVERIFY(manager.requestModuleShutdown(ModuleManager::kShutdownAndRestart));
    QCOMPARE(manager.moduleState(), ModuleManager::kStateRunning);
}

void TestLocalUiModuleManager::testVersionIsReadAtEachCall()
{
    const auto folders = QSharedPointer<CcAppFolders>::create();
    LocalUiModuleManager manager(folders);
    const QString perUser = folders->onlineUiDir();
    // Confirms the environment redirect took effect before anything is written under the per-user
    // folder.
    QVERIFY(perUser.startsWith(m_dir.path()));
    QVERIFY(QDir().mkpath(perUser));

    QFile descriptor(QDir(perUser).filePath(QStringLiteral("file_desc.json")));
    QVERIFY(descriptor.open(QIODevice::WriteOnly));
    descriptor.write(R"({"version":"1.3","baseUrl":""})");
    descriptor.close();
    QCOMPARE(manager.version(), std::string("1.3"));

    // Truncating and rewriting the same file, then reading 1.4, shows the version is read again on
    // each call and not kept from the first one.
    QVERIFY(descriptor.open(QIODevice::WriteOnly | QIODevice::Truncate));
    descriptor.write(R"({"version":"1.4","baseUrl":""})");
    descriptor.close();
    QCOMPARE(manager.version(), std::string("1.4"));
}

QTEST_GUILESS_MAIN(TestLocalUiModuleManager)
#include "TestLocalUiModuleManager.moc"
