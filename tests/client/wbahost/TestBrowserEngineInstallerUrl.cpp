// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "client/wbahost/BrowserEngineInstallerUrl.h"

class TestBrowserEngineInstallerUrl : public QObject
{
    Q_OBJECT

private slots:
    void testNamesTheBuiltInstaller();
    void testOwnDownloadHost();
};

void TestBrowserEngineInstallerUrl::testNamesTheBuiltInstaller()
{
    const QUrl url = browserEngineInstallerUrl();
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("https"));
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

QTEST_APPLESS_MAIN(TestBrowserEngineInstallerUrl)
#include "TestBrowserEngineInstallerUrl.moc"
