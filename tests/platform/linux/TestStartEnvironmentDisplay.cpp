// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "platform/StartEnvironment.h"

/**
 * The platforms Qt has are left to Qt, however they are named: only a start where none of the
 * platforms named could show a window is refused.
 */
class TestStartEnvironmentDisplay : public QObject
{
    Q_OBJECT

private slots:
    void testPlatforms_data();
    void testPlatforms();
};

void TestStartEnvironmentDisplay::testPlatforms_data()
{
    QTest::addColumn<QByteArray>("platforms");
    // Empty: the start is left to Qt.
    QTest::addColumn<QString>("problem");

    QTest::addRow("a platform Qt has") << QByteArray("offscreen") << QString();
    QTest::addRow("in capitals, with options") << QByteArray("Minimal:enable_fonts") << QString();
    QTest::addRow("after one Qt lacks") << QByteArray("nosuch;offscreen") << QString();
    QTest::addRow("before one Qt lacks") << QByteArray("OFFSCREEN;nosuch") << QString();
    QTest::addRow("after an empty name") << QByteArray(";minimal") << QString();
    QTest::addRow("only ones Qt lacks")
        << QByteArray("nosuch;Other:x=1")
        << QStringLiteral("there is no display to show its window on (Qt has no platform \"nosuch\"; Qt has no "
                          "platform \"Other\")");
}

void TestStartEnvironmentDisplay::testPlatforms()
{
    QFETCH(QByteArray, platforms);
    QFETCH(QString, problem);

    QCOMPARE(StartEnvironment::displayProblem(platforms, QByteArray()), problem);
}

QTEST_GUILESS_MAIN(TestStartEnvironmentDisplay)
#include "TestStartEnvironmentDisplay.moc"
