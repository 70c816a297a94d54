// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "kescl/launch/JoinCommandLineArguments.h"
#include "taskwarden/CommandLineArguments.h"

class TestJoinCommandLineArguments : public QObject
{
    Q_OBJECT

private slots:
    void testJoin_data();
    void testJoin();
    void testTaskServiceSplitsItBack_data();
    void testTaskServiceSplitsItBack();
};

void TestJoinCommandLineArguments::testJoin_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("joined");

    QTest::addRow("nothing") << QStringList() << QString();
    QTest::addRow("one item") << QStringList {QStringLiteral("/VERYSILENT")} << QStringLiteral("/VERYSILENT");
    QTest::addRow("items without blanks") << QStringList {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"),
        QStringLiteral("/opt/tavora")} << QStringLiteral("/VERYSILENT /DIR /opt/tavora");
    // Only items holding a blank are wrapped in double quotes; the others pass unchanged.
    QTest::addRow("folder holding a blank") << QStringList {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"),
        QStringLiteral("/home/ann/My Apps")} << QStringLiteral("/VERYSILENT /DIR \"/home/ann/My Apps\"");
    QTest::addRow("backslash unescaped") << QStringList {QStringLiteral("a\\b"), QStringLiteral("c d\\")}
                                         << QStringLiteral("a\\b \"c d\\\"");
    // An empty item adds nothing but its separator, so a, empty, b gives two blanks between a and
    // b; at the front, though, an empty item leaves no leading blank.
    QTest::addRow("empty item in the middle")
        << QStringList {QStringLiteral("a"), QString(), QStringLiteral("b")} << QStringLiteral("a  b");
    QTest::addRow("empty first item") << QStringList {QString(), QStringLiteral("b")} << QStringLiteral("b");
    // Only the blank character triggers quoting; a tab stays inside the item unquoted.
    QTest::addRow("tab is no blank") << QStringList {QStringLiteral("a\tb")} << QStringLiteral("a\tb");
}

void TestJoinCommandLineArguments::testJoin()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, joined);
    QCOMPARE(joinCommandLineArguments(arguments), joined);
}

void TestJoinCommandLineArguments::testTaskServiceSplitsItBack_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::addRow("plain") << QStringList {QStringLiteral("/VERYSILENT"), QStringLiteral("/NORESTART")};
    // Blanks inside a path and a run of two blanks within one item must both survive the round
    // trip.
    QTest::addRow("blanks") << QStringList {
        QStringLiteral("/DIR"), QStringLiteral("/home/ann/My Apps/x"), QStringLiteral("two  blanks")};
    QTest::addRow("non-ASCII") << QStringList {QStringLiteral("/DIR"), QStringLiteral("/home/zoë/Програмы")};
}

void TestJoinCommandLineArguments::testTaskServiceSplitsItBack()
{
    QFETCH(QStringList, arguments);
    // Joining and then splitting with the task service's own splitter must give back exactly the
    // list that went in.
    QCOMPARE(splitCommandLine(joinCommandLineArguments(arguments)), arguments);
}

QTEST_APPLESS_MAIN(TestJoinCommandLineArguments)
#include "TestJoinCommandLineArguments.moc"
