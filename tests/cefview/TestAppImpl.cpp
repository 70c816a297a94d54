// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "cefview/AppImpl.h"
#include "support/wba/FakeHostApp.h"

namespace
{

QString switchesOf(const CefCommandLine& commandLine)
{
    QStringList items;
    // Each switch becomes "name" or "name=value", and they are joined by single spaces in the
    // order GetSwitches returns them.
    for (const auto& [name, value] : commandLine.GetSwitches()) {
        items << (value.empty() ? QString::fromStdWString(name)
                                : QString::fromStdWString(name) + QLatin1Char('=') + QString::fromStdWString(value));
    }
    return items.join(QLatin1Char(' '));
}

} // namespace

/** The proxy switches the application adapter adds for the host's proxy settings. */
class TestAppImpl : public QObject
{
    Q_OBJECT

private slots:
    void testProxySwitches_data();
    void testProxySwitches();
    void testKeepsSchemesOfItsMaking();
};

void TestAppImpl::testProxySwitches_data()
{
    QTest::addColumn<bool>("noSettings");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("switches");
    // mode is cast to WBA::ProxyMode. In these rows only modes 0, 1 and 3 add a switch; mode 2
    // ignores its server and mode 7 adds nothing. A false answer or missing proxy settings also
    // add nothing.
    QTest::addRow("direct") << false << true << 0 << QString() << QStringLiteral("no-proxy-server");
    QTest::addRow("auto-detect") << false << true << 1 << QString() << QStringLiteral("proxy-auto-detect");
    QTest::addRow("system") << false << true << 2 << QStringLiteral("ignored:1") << QString();
    QTest::addRow("fixed server") << false << true << 3 << QStringLiteral("proxy.example:3128")
                                  << QStringLiteral("proxy-server=proxy.example:3128");
    QTest::addRow("unknown mode") << false << true << 7 << QStringLiteral("proxy.example:3128") << QString();
    QTest::addRow("no instruction") << false << false << 0 << QString() << QString();
    QTest::addRow("no proxy settings") << true << true << 0 << QString() << QString();
}

void TestAppImpl::testProxySwitches()
{
    QFETCH(bool, noSettings);
    QFETCH(bool, answer);
    QFETCH(int, mode);
    QFETCH(QString, server);
    QFETCH(QString, switches);
    auto app = std::make_shared<FakeHostApp>();
    app->noProxySettings = noSettings;
    app->proxyAnswer = answer;
    app->proxyMode = static_cast<WBA::ProxyMode>(mode);
    app->proxyServer = server.toStdWString();
    // The adapter is made with no schemes, because only its command-line step is under test.
    CefRefPtr<WBA::AppImpl> adapter = new WBA::AppImpl(app, {});
    CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
    // A command line from CreateCommandLine starts empty, so the compared string holds only the
    // switches the adapter added.
    adapter->OnBeforeCommandLineProcessing(CefString(), commandLine);
    QCOMPARE(switchesOf(*commandLine), switches);
}

void TestAppImpl::testKeepsSchemesOfItsMaking()
{
    WBA::SchemeInfo scheme;
    scheme.scheme = L"https";
    scheme.domain = L"api";
    std::vector<WBA::SchemeInfo> schemes {scheme};
    // The adapter gets a null host app here, since only its copy of the schemes is checked.
    CefRefPtr<WBA::AppImpl> adapter = new WBA::AppImpl(nullptr, schemes);
    // The caller's vector is cleared after construction; the adapter is still expected to report
    // one scheme with domain "api".
    schemes.clear();
    QCOMPARE(adapter->schemes().size(), std::size_t(1));
    QVERIFY(adapter->schemes()[0].domain == L"api");
}

QTEST_APPLESS_MAIN(TestAppImpl)
#include "TestAppImpl.moc"
