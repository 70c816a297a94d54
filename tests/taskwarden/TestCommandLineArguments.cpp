// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "taskwarden/CommandLineArguments.h"

namespace
{
/** How clients join an argument list into one text: blanks between, an item with a blank quoted. */
QString joinLikeClients(const QStringList& items)
{
    // Only a plain space (U+0020) triggers quoting; tabs and other blanks are joined as they are,
    // and quote characters inside an item are not escaped.
    QString text;
    for (const QString& item : items) {
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
        // For example {"/DIR", "/opt/My Programs/Tavora"} gives /DIR "/opt/My Programs/Tavora".
        text += item.contains(QLatin1Char(' ')) ? QLatin1Char('"') + item + QLatin1Char('"') : item;
    }
    return text;
}
} // namespace

class TestCommandLineArguments : public QObject
{
    Q_OBJECT

private slots:
    void testSplit_data();
    void testSplit();
    void testJoinThenSplit_data();
    void testJoinThenSplit();
};

void TestCommandLineArguments::testSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    QTest::addRow("empty") << "" << QStringList();
    // Any white space, tabs and newlines included, before an item is skipped, so text made only of
    // it yields no items.
    QTest::addRow("white space only") << " \t \n " << QStringList();
    QTest::addRow("one item") << "/VERYSILENT" << QStringList {"/VERYSILENT"};
    QTest::addRow("quoted folder") << "/DIR \"/opt/My Programs/Tavora\""
                                   << QStringList {"/DIR", "/opt/My Programs/Tavora"};
    QTest::addRow("runs of blanks and tabs") << "  a  \t b \t\t  c  " << QStringList {"a", "b", "c"};
    // Only a plain space ends an unquoted item, so the two tabs stay in "a"; the blank that
    // follows ends it.
    QTest::addRow("tabs after an item stay in it") << "a\t\t b" << QStringList {"a\t\t", "b"};
    QTest::addRow("tab stays inside an unquoted item") << "a\tb c" << QStringList {"a\tb", "c"};
    // A quote that never closes runs to the end of the text, blanks included.
    QTest::addRow("unterminated quote") << "x \"rest of the text" << QStringList {"x", "rest of the text"};
    QTest::addRow("empty quotes") << "a \"\" b" << QStringList {"a", "", "b"};
    // The character right after a closing quote is used up as a separator, so the "x" vanishes and
    // "c" starts a new item.
    QTest::addRow("character after a closing quote is a separator") << "\"a b\"xc d" << QStringList {"a b", "c", "d"};
    QTest::addRow("quote inside an item") << "ab\"cd ef" << QStringList {"ab\"cd", "ef"};
    // An opening quote with nothing after it still makes an item, an empty one.
    QTest::addRow("quote at the very end") << "a \"" << QStringList {"a", ""};
    // Leading U+00A0 is skipped as white space, but inside an item it does not separate, as only a
    // plain space does.
    QTest::addRow("non-breaking space separates leading space only")
        << QString::fromUtf8("\u00A0a\u00A0b c") << QStringList {QString::fromUtf8("a\u00A0b"), "c"};
    QTest::addRow("outside ASCII") << QString::fromUtf8("/DIR \"/home/zoë/Mes programmes\"")
                                   << QStringList {"/DIR", QString::fromUtf8("/home/zoë/Mes programmes")};
}

void TestCommandLineArguments::testSplit()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);

    QCOMPARE(splitCommandLine(text), items);
}

void TestCommandLineArguments::testJoinThenSplit_data()
{
    QTest::addColumn<QStringList>("items");

    // Every row holds non-empty items without quote characters, since joinLikeClients adds no
    // escaping and an empty item would join to nothing.
    QTest::addRow("installer switches") << QStringList {"/VERYSILENT", "/DIR", "/opt/My Programs/Tavora"};
    QTest::addRow("no blanks") << QStringList {"--update", "--from=0.1.0.28", "-v"};
    // Leading, trailing and doubled blanks survive only because the join quotes each such item.
    QTest::addRow("all with blanks") << QStringList {"a b", " leading", "trailing ", "two  blanks"};
    QTest::addRow("single item with blank") << QStringList {"C:/Program Files/x.exe"};
    QTest::addRow("tabs inside items") << QStringList {"a\tb", "c"};
    QTest::addRow("outside ASCII") << QStringList {QString::fromUtf8("zoë"), QString::fromUtf8("日本 語")};
}

void TestCommandLineArguments::testJoinThenSplit()
{
    QFETCH(QStringList, items);

    QCOMPARE(splitCommandLine(joinLikeClients(items)), items);
}

// No application object is created, as splitting needs no event loop.
QTEST_APPLESS_MAIN(TestCommandLineArguments)
#include "TestCommandLineArguments.moc"
