// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "cefview/BrowserSettingsImpl.h"

/** Per-browser settings as the engine's three-state values. */
class TestBrowserSettingsImpl : public QObject
{
    Q_OBJECT

private slots:
    void testDefaults();
    void testSetters_data();
    void testSetters();
    void testCopyOfEngineSettings();
};

void TestBrowserSettingsImpl::testDefaults()
{
    // A default-constructed object is expected to have plug-ins disabled and to leave the three
    // file and security values at STATE_DEFAULT.
    const WBA::BrowserSettingsImpl settings;
    // Every system this adapter runs on counts as Windows 6.2 or later: plug-ins are off.
    QCOMPARE(settings.settings().plugins, STATE_DISABLED);
    QCOMPARE(settings.settings().universal_access_from_file_urls, STATE_DEFAULT);
    QCOMPARE(settings.settings().file_access_from_file_urls, STATE_DEFAULT);
    QCOMPARE(settings.settings().web_security, STATE_DEFAULT);
}

void TestBrowserSettingsImpl::testSetters_data()
{
    // setter chooses the method: 0 for universal access, 1 for file access, and anything else for
    // web security. The expected columns hold the engine's three-state values as ints, where 0 is
    // STATE_DEFAULT.
    QTest::addColumn<int>("setter");
    QTest::addColumn<bool>("value");
    QTest::addColumn<int>("universal");
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("security");
    QTest::addRow("universal access on") << 0 << true << int(STATE_ENABLED) << 0 << 0;
    QTest::addRow("universal access off") << 0 << false << int(STATE_DISABLED) << 0 << 0;
    QTest::addRow("file access on") << 1 << true << 0 << int(STATE_ENABLED) << 0;
    QTest::addRow("file access off") << 1 << false << 0 << int(STATE_DISABLED) << 0;
    // Web security is inverted: disabling it with true gives STATE_DISABLED, and false gives
    // STATE_ENABLED.
    QTest::addRow("web security disabled") << 2 << true << 0 << 0 << int(STATE_DISABLED);
    QTest::addRow("web security not disabled") << 2 << false << 0 << 0 << int(STATE_ENABLED);
}

void TestBrowserSettingsImpl::testSetters()
{
    QFETCH(int, setter);
    QFETCH(bool, value);
    QFETCH(int, universal);
    QFETCH(int, file);
    QFETCH(int, security);
    WBA::BrowserSettingsImpl settings;
    // Only one setter runs in each row, so the two fields it does not touch must stay at
    // STATE_DEFAULT.
    switch (setter) {
    case 0:
        settings.SetUniversalAccessFromFileUrls(value);
        break;
    case 1:
        settings.SetFileAccessFromFileUrls(value);
        break;
    default:
        settings.SetWebSecurityDisabled(value);
        break;
    }
    QCOMPARE(int(settings.settings().universal_access_from_file_urls), universal);
    QCOMPARE(int(settings.settings().file_access_from_file_urls), file);
    QCOMPARE(int(settings.settings().web_security), security);
}

void TestBrowserSettingsImpl::testCopyOfEngineSettings()
{
    CefBrowserSettings engine;
    engine.plugins = STATE_ENABLED;
    engine.web_security = STATE_DISABLED;
    // Building from engine settings keeps the given values, including plug-ins enabled against the
    // default of disabled.
    const WBA::BrowserSettingsImpl copy(engine);
    QCOMPARE(copy.settings().plugins, STATE_ENABLED);
    QCOMPARE(copy.settings().web_security, STATE_DISABLED);
}

QTEST_APPLESS_MAIN(TestBrowserSettingsImpl)
#include "TestBrowserSettingsImpl.moc"
