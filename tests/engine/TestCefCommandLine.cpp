// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "engine/CefCommandLine.h"

/** The engine's switches, read from a program's arguments and added by the application. */
class TestCefCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Checks the engine's command line. InitFromArgv keeps only named double-dash arguments as
    // switches, and the program path, the plain argument, the single-dash -x and the bare -- give
    // none. AppendSwitch and AppendSwitchWithValue add switches directly.
    void testInitFromArgv();
    void testAppendSwitch();
};

void TestCefCommandLine::testInitFromArgv()
{
    const char* const argv[]
        = {"/opt/tavora/tavdesk", "--hidden", "--proxy-server=proxy.example:3128", "page", "-x", "--", nullptr};
    CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
    // The count 6 leaves out the closing nullptr.
    commandLine->InitFromArgv(6, argv);
    QCOMPARE(commandLine->GetSwitches().size(), std::size_t(2));
    QVERIFY(commandLine->HasSwitch(L"hidden"));
    // A switch given without '=' has an empty value.
    QVERIFY(commandLine->GetSwitchValue(L"hidden").empty());
    QVERIFY(commandLine->GetSwitchValue(L"proxy-server") == L"proxy.example:3128");
}

void TestCefCommandLine::testAppendSwitch()
{
    CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
    QVERIFY(!commandLine->HasSwitches());
    commandLine->AppendSwitch(L"no-proxy-server");
    commandLine->AppendSwitchWithValue(L"proxy-server", L"a:1");
    // A second value for the same switch replaces the first, so proxy-server reads b:2.
    commandLine->AppendSwitchWithValue(L"proxy-server", L"b:2");
    // An empty name adds nothing, so two switches remain after the four calls.
    commandLine->AppendSwitch(L"");
    QCOMPARE(commandLine->GetSwitches().size(), std::size_t(2));
    QVERIFY(commandLine->GetSwitchValue(L"proxy-server") == L"b:2");
    QVERIFY(!commandLine->HasSwitch(L"proxy-auto-detect"));
}

QTEST_APPLESS_MAIN(TestCefCommandLine)
#include "TestCefCommandLine.moc"
