// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QtTest>

#include "client/wbahost/BrowserEngineInstallerUrl.h"
#include "support/TestClientProfile.h"

class TestBrowserEngineInstallerUrl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void testNamesTheBuiltInstaller();
    void testOwnDownloadHost();
    void testDownloadHostMovedInTestModeOnly_data();
    void testDownloadHostMovedInTestModeOnly();

private:
    std::unique_ptr<TestClientProfile> m_profile;
};

void TestBrowserEngineInstallerUrl::initTestCase()
{
    // Scratch profile whose settings the tests rewrite.
    m_profile = std::make_unique<TestClientProfile>();
    QVERIFY(m_profile->isValid());
}

void TestBrowserEngineInstallerUrl::init()
{
    // Clears settings before each test and each data row, so testVersion or downloadHost from one
    // run cannot reach the next.
    QSettings().clear();
}

void TestBrowserEngineInstallerUrl::testNamesTheBuiltInstaller()
{
    const QUrl url = browserEngineInstallerUrl();
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    // The path is "/cef/" joined at compile time with the installer name the build defines.
    QCOMPARE(url.path(), QStringLiteral("/cef/" TAV_ENGINE_INSTALLER_NAME));
    QVERIFY(url.query().isEmpty());
}

void TestBrowserEngineInstallerUrl::testOwnDownloadHost()
{
    const QUrl url = browserEngineInstallerUrl();
    QVERIFY(url.host().endsWith(QStringLiteral(".example")));
    // Not the service's host: the engine comes from a download server.
    QVERIFY(url.host() != QStringLiteral("app.tavora.example"));
}

void TestBrowserEngineInstallerUrl::testDownloadHostMovedInTestModeOnly_data()
{
    QTest::addColumn<bool>("testVersion");
    QTest::addColumn<QString>("downloadHost");
    QTest::addColumn<QString>("expectedAuthority");

    // Rows: in test mode a set host replaces the authority exactly, host and port; in test mode an
    // empty setting keeps the built-in host; outside test mode the setting is ignored.
    QTest::addRow("test mode, moved") << true << "127.0.0.1:4433"
                                      << "127.0.0.1:4433";
    QTest::addRow("test mode, not moved") << true << ""
                                          << "";
    QTest::addRow("a user's program ignores the setting") << false << "127.0.0.1:4433"
                                                          << "";
}

void TestBrowserEngineInstallerUrl::testDownloadHostMovedInTestModeOnly()
{
    QFETCH(bool, testVersion);
    QFETCH(QString, downloadHost);
    QFETCH(QString, expectedAuthority);
    QSettings settings;
    settings.setValue(QStringLiteral("testVersion"), testVersion);
    settings.setValue(QStringLiteral("downloadHost"), downloadHost);
    settings.sync();

    const QUrl url = browserEngineInstallerUrl();
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.path(), QStringLiteral("/cef/" TAV_ENGINE_INSTALLER_NAME));
    // An empty expected authority means the built-in host, which ends in ".example".
    if (expectedAuthority.isEmpty()) {
        QVERIFY(url.host().endsWith(QStringLiteral(".example")));
    } else {
        QCOMPARE(url.authority(), expectedAuthority);
    }
}

QTEST_APPLESS_MAIN(TestBrowserEngineInstallerUrl)
#include "TestBrowserEngineInstallerUrl.moc"
