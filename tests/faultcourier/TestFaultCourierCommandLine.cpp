// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "faultcourier/FaultCourierCommandLine.h"

namespace
{
const QStringList kAll = {QStringLiteral("faultcourier"), QStringLiteral("--dumpPath"),
    QStringLiteral("/tmp/tavora-1000/a b.dmp"), QStringLiteral("--url"),
    QStringLiteral("http://crash.example/dump.php"), QStringLiteral("--appPath"),
    QStringLiteral("/opt/tavdesk/tavdesk"), QStringLiteral("--appName"), QStringLiteral("Tavora"),
    QStringLiteral("--appVersion"), QStringLiteral("0.1.0.29"), QStringLiteral("--appPlatform"), QStringLiteral("x64"),
    QStringLiteral("--os"), QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("--faultModule"),
    QStringLiteral("tavdesk"), QStringLiteral("--crashAddress"), QStringLiteral("1234")};
} // namespace

/** The nine switches as the crash handler writes them, and what a broken command line does. */
class TestFaultCourierCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void testAllNineValues();
    void testEqualsSignAndUnknownSwitch();
    void testRequiredValues_data();
    void testRequiredValues();
};

void TestFaultCourierCommandLine::testAllNineValues()
{
    FaultCourierCommandLine commandLine;
    commandLine.parse(kAll);
    QCOMPARE(commandLine.dumpPath, QStringLiteral("/tmp/tavora-1000/a b.dmp"));
    QCOMPARE(commandLine.url, QStringLiteral("http://crash.example/dump.php"));
    QCOMPARE(commandLine.appPath, QStringLiteral("/opt/tavdesk/tavdesk"));
    QCOMPARE(commandLine.appName, QStringLiteral("Tavora"));
    QCOMPARE(commandLine.appVersion, QStringLiteral("0.1.0.29"));
    QCOMPARE(commandLine.appPlatform, QStringLiteral("x64"));
    QCOMPARE(commandLine.os, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    QCOMPARE(commandLine.faultModule, QStringLiteral("tavdesk"));
    QCOMPARE(commandLine.crashAddress, QStringLiteral("1234"));
    QVERIFY(!commandLine.lacksRequiredValue());
}

void TestFaultCourierCommandLine::testEqualsSignAndUnknownSwitch()
{
    FaultCourierCommandLine commandLine;
    commandLine.parse(
        {QStringLiteral("faultcourier"), QStringLiteral("--colour"), QStringLiteral("--dumpPath=/t/1.dmp"),
            QStringLiteral("--url=http://h/dump.php"), QStringLiteral("--appName=Tavora"),
            QStringLiteral("--appVersion=1"), QStringLiteral("--appPlatform=x64"), QStringLiteral("--os=Linux")});
    QCOMPARE(commandLine.dumpPath, QStringLiteral("/t/1.dmp"));
    QCOMPARE(commandLine.os, QStringLiteral("Linux"));
    QCOMPARE(commandLine.appPath, QString());
    QCOMPARE(commandLine.faultModule, QString());
    QVERIFY(!commandLine.lacksRequiredValue());
}

void TestFaultCourierCommandLine::testRequiredValues_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("lacking");
    QTest::addRow("dumpPath") << "--dumpPath" << true;
    QTest::addRow("url") << "--url" << true;
    QTest::addRow("appName") << "--appName" << true;
    QTest::addRow("appVersion") << "--appVersion" << true;
    QTest::addRow("appPlatform") << "--appPlatform" << true;
    QTest::addRow("os") << "--os" << true;
    QTest::addRow("appPath is optional") << "--appPath" << false;
    QTest::addRow("faultModule is optional") << "--faultModule" << false;
    QTest::addRow("crashAddress is optional") << "--crashAddress" << false;
}

void TestFaultCourierCommandLine::testRequiredValues()
{
    QFETCH(QString, dropped);
    QFETCH(bool, lacking);
    QStringList withoutValue = kAll;
    withoutValue.removeAt(withoutValue.indexOf(dropped) + 1);
    withoutValue.removeAll(dropped);
    FaultCourierCommandLine commandLine;
    commandLine.parse(withoutValue);
    QCOMPARE(commandLine.lacksRequiredValue(), lacking);

    // A switch at the very end without its value counts as missing too.
    QStringList valueMissingAtEnd = withoutValue;
    valueMissingAtEnd << dropped;
    FaultCourierCommandLine atEnd;
    atEnd.parse(valueMissingAtEnd);
    QCOMPARE(atEnd.lacksRequiredValue(), lacking);
}

QTEST_APPLESS_MAIN(TestFaultCourierCommandLine)
#include "TestFaultCourierCommandLine.moc"
