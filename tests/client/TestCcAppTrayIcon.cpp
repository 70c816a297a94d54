// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "client/CcAppTrayIcon.h"
#include "client/settings/AppInfo.h"
#include "support/TestEnvironment.h"

// Registered so ActivationReason can be a column in QTest data tables.
Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

/**
 * The tray icon's menu and clicks on a real X server. The display may have no notification area:
 * the menu and the reactions to activation work the same without one.
 */
class TestCcAppTrayIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void testMenuEntries();
    void testEntryEmitsItsSignal_data();
    void testEntryEmitsItsSignal();
    void testActivation_data();
    void testActivation();
    void testLaunchAtStartupSwitchesAutostartEntry_data();
    void testLaunchAtStartupSwitchesAutostartEntry();
    void testLaunchAtStartupFollowsTheEntryNotTheCheckMark();

private:
    QList<QAction*> actions(const CcAppTrayIcon& icon) const;
    QString entryPath() const;

    std::unique_ptr<TestEnvironment> m_env;
};

void TestCcAppTrayIcon::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    m_env->applyToProcess();
}

void TestCcAppTrayIcon::init()
{
    // Each test starts with no autostart entry.
    setAutorunEnabled(false);
}

QList<QAction*> TestCcAppTrayIcon::actions(const CcAppTrayIcon& icon) const
{
    // Menu order is relied on by index: 0 Show Main Window, 1 and 3 separators, 2 Launch at
    // startup, 4 About and 5 Exit.
    return icon.trayIcon()->contextMenu()->actions();
}

QString TestCcAppTrayIcon::entryPath() const
{
    // Path of the autostart desktop entry inside the scratch environment's config home.
    return m_env->configHome() + QStringLiteral("/autostart/Tavora.desktop");
}

void TestCcAppTrayIcon::testMenuEntries()
{
    const CcAppTrayIcon icon;
    QVERIFY(!icon.trayIcon()->icon().isNull());
    // The icon reports itself visible even when the display has no notification area.
    QVERIFY(icon.trayIcon()->isVisible());

    QStringList texts;
    const QList<QAction*> entries = actions(icon);
    for (const QAction* entry : entries) {
        // Separators are written as "--" so the whole menu compares as one list.
        texts << (entry->isSeparator() ? QStringLiteral("--") : entry->text());
    }
    QCOMPARE(texts, (QStringList {"Show Main Window", "--", "Launch at startup", "--", "About Tavora", "Exit"}));
    // Only the default entry is bold, and only Launch at startup is checkable.
    QVERIFY(entries.at(0)->font().bold());
    QVERIFY(!entries.at(2)->font().bold());
    QVERIFY(entries.at(2)->isCheckable());
    QVERIFY(!entries.at(4)->isCheckable());
}

void TestCcAppTrayIcon::testEntryEmitsItsSignal_data()
{
    // Each row gives an entry's index and the one signal it must emit.
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("signal");

    QTest::addRow("Show Main Window") << 0 << "activateMainWindow";
    QTest::addRow("About") << 4 << "showAbout";
    QTest::addRow("Exit") << 5 << "shutdownRequested";
}

void TestCcAppTrayIcon::testEntryEmitsItsSignal()
{
    QFETCH(int, entry);
    QFETCH(QString, signal);

    CcAppTrayIcon icon;
    QSignalSpy activate(&icon, &AbstractCcAppTrayIcon::activateMainWindow);
    QSignalSpy about(&icon, &AbstractCcAppTrayIcon::showAbout);
    QSignalSpy shutdown(&icon, &AbstractCcAppTrayIcon::shutdownRequested);
    // The three spies are checked together, so the triggered entry must emit its own signal once
    // and neither of the others.
    actions(icon).at(entry)->trigger();

    QCOMPARE(activate.size(), signal == QLatin1String("activateMainWindow") ? 1 : 0);
    QCOMPARE(about.size(), signal == QLatin1String("showAbout") ? 1 : 0);
    QCOMPARE(shutdown.size(), signal == QLatin1String("shutdownRequested") ? 1 : 0);
}

void TestCcAppTrayIcon::testActivation_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("showsWindow");

    // Every activation reason but Context shows the window.
    QTest::addRow("single click") << QSystemTrayIcon::Trigger << true;
    QTest::addRow("double click") << QSystemTrayIcon::DoubleClick << true;
    QTest::addRow("middle click") << QSystemTrayIcon::MiddleClick << true;
    QTest::addRow("unknown") << QSystemTrayIcon::Unknown << true;
    QTest::addRow("right click opens the menu only") << QSystemTrayIcon::Context << false;
}

void TestCcAppTrayIcon::testActivation()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, showsWindow);

    CcAppTrayIcon icon;
    QSignalSpy activate(&icon, &AbstractCcAppTrayIcon::activateMainWindow);
    // The tray's activated signal is emitted directly, as a click on the icon would.
    emit icon.trayIcon()->activated(reason);
    QCOMPARE(activate.size(), showsWindow ? 1 : 0);
}

void TestCcAppTrayIcon::testLaunchAtStartupSwitchesAutostartEntry_data()
{
    QTest::addColumn<bool>("registered");

    QTest::addRow("registered by --install") << true;
    QTest::addRow("not registered") << false;
}

void TestCcAppTrayIcon::testLaunchAtStartupSwitchesAutostartEntry()
{
    QFETCH(bool, registered);

    // The entry is written before the icon is built, so the check mark shows the state read at
    // construction.
    setAutorunEnabled(registered);
    QCOMPARE(isAutorunEnabled(), registered);
    const CcAppTrayIcon icon;
    QAction* launchAtStartup = actions(icon).at(2);
    QCOMPARE(launchAtStartup->isChecked(), registered);

    // Each trigger flips the entry's existence and the check mark. Two triggers restore the
    // starting state.
    launchAtStartup->trigger();
    QCOMPARE(QFile::exists(entryPath()), !registered);
    QCOMPARE(launchAtStartup->isChecked(), !registered);
    launchAtStartup->trigger();
    QCOMPARE(QFile::exists(entryPath()), registered);
    if (registered) {
        QFile entry(entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // A recreated entry must start the program with --autorun.
        QVERIFY(entry.readAll().contains("--autorun"));
    }
}

void TestCcAppTrayIcon::testLaunchAtStartupFollowsTheEntryNotTheCheckMark()
{
    const CcAppTrayIcon icon;
    QAction* launchAtStartup = actions(icon).at(2);
    // The icon is built with no entry, so the mark starts unchecked.
    QVERIFY(!launchAtStartup->isChecked());

    // Registered behind the menu's back: the mark stays as it was, the switch goes by the entry.
    QVERIFY(setAutorunEnabled(true));
    QVERIFY(!launchAtStartup->isChecked());
    // With the entry present, the trigger removes it even though the mark was unchecked.
    // Afterwards no entry exists and autorun reads as off.
    launchAtStartup->trigger();
    QVERIFY(!QFile::exists(entryPath()));
    QVERIFY(!isAutorunEnabled());
}

QTEST_MAIN(TestCcAppTrayIcon)
#include "TestCcAppTrayIcon.moc"
