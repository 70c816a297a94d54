// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QCoreApplication>
#include <QTest>

#include "client/settings/CcAppFolders.h"
#include "support/TestClientProfile.h"

class TestCcAppFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testFolders();

private:
    std::unique_ptr<TestClientProfile> m_env;
};

void TestCcAppFolders::initTestCase()
{
    // Built once before any test and kept as a member for the whole test case.
    m_env = std::make_unique<TestClientProfile>();
    QVERIFY(m_env->isValid());
}

void TestCcAppFolders::testFolders()
{
    const CcAppFolders folders;
    // Both per-user folders are fixed suffixes of the profile's data home, with the UI folder
    // nested inside the app data folder, while appOnlineUiDir follows the running executable's
    // folder instead.
    QCOMPARE(folders.appDataDir(), m_env->dataHome() + QStringLiteral("/Brenmark/Tavora"));
    QCOMPARE(folders.onlineUiDir(), m_env->dataHome() + QStringLiteral("/Brenmark/Tavora/html_ui/online"));
    QCOMPARE(folders.appOnlineUiDir(), QCoreApplication::applicationDirPath() + QStringLiteral("/html_ui/online"));
}

QTEST_GUILESS_MAIN(TestCcAppFolders)
#include "TestCcAppFolders.moc"
