// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "cefview/SettingsImpl.h"

/** Engine settings: the fixed values and what the host sets. */
class TestSettingsImpl : public QObject
{
    Q_OBJECT

private slots:
    void testFixedValues();
    void testSetters();
};

void TestSettingsImpl::testFixedValues()
{
    // A default-built SettingsImpl already carries these values, with no setter called first.
    const WBA::SettingsImpl settings;
    QCOMPARE(settings.settings().single_process, 1);
    QCOMPARE(settings.settings().no_sandbox, 1);
    QCOMPARE(settings.settings().multi_threaded_message_loop, 1);
    QCOMPARE(settings.settings().command_line_args_disabled, 1);
    QCOMPARE(settings.settings().log_severity, LOGSEVERITY_DISABLE);
    // Remote debugging stays off, at port 0, until the host sets a port.
    QCOMPARE(settings.settings().remote_debugging_port, 0);
}

void TestSettingsImpl::testSetters()
{
    WBA::SettingsImpl settings;
    settings.SetCachePath(L"/home/user/.cache/tavora");
    settings.SetUserAgent(L"Tavora/0.1.0.29 64bit");
    settings.SetProductVersion(L"Tavora/0.1");
    // Returns true for port 4001, which the settings then hold.
    QVERIFY(settings.SetRemoteDebuggingPort(4001));
    settings.SetBrowserSubprocessPath(L"/opt/tavora/tavdesk");
    QVERIFY(settings.settings().cache_path == L"/home/user/.cache/tavora");
    QVERIFY(settings.settings().user_agent == L"Tavora/0.1.0.29 64bit");
    QVERIFY(settings.settings().product_version == L"Tavora/0.1");
    QCOMPARE(settings.settings().remote_debugging_port, 4001);
    QVERIFY(settings.settings().browser_subprocess_path == L"/opt/tavora/tavdesk");
    // Setting the host's values leaves the fixed single_process value at 1.
    QCOMPARE(settings.settings().single_process, 1);
}

QTEST_APPLESS_MAIN(TestSettingsImpl)
#include "TestSettingsImpl.moc"
