// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <clocale>
#include <limits>
#include <locale>

#include <QStringList>
#include <QtTest>

#include "kescl/version/AppVersion.h"

namespace
{

// Parses into a fresh version and drops the success flag. After a failed parse the result is
// therefore whatever fromString leaves behind, which testParseReplacesEarlierValue shows is an
// empty version.
AppVersion parsed(const char* text)
{
    AppVersion version;
    version.fromString(text);
    return version;
}

// "value" or "value/leading zeros" for each part, joined by blanks.
QString describe(const AppVersion& version)
{
    // For example, parts 1, 5 with one leading zero and 10 with one give "1 5/1 10/1". A version
    // with no parts gives an empty string.
    QStringList parts;
    for (const AppVersionPart& part : version) {
        QString text = QString::number(part.value);
        if (part.leadingZeros != 0) {
            text += QLatin1Char('/') + QString::number(part.leadingZeros);
        }
        parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

/** A locale whose decimal point is a comma, as in German. */
class CommaDecimal : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override
    {
        return ',';
    }
};

} // namespace

class TestAppVersion : public QObject
{
    Q_OBJECT

private slots:
    void testParse_data();
    void testParse();
    void testParseReplacesEarlierValue();
    void testFormat_data();
    void testFormat();
    void testEmptyVersionFormatsAsSuffix();
    void testToDoubles_data();
    void testToDoubles();
    void testToDoublesIgnoresProcessLocale();
    void testToDoublesAcceptsMissingOutputs();
    void testCompare_data();
    void testCompare();
    void testCompareIsAntisymmetric();
};

void TestAppVersion::testParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QString>("suffix");

    // Each row gives the text, the expected fromString result, the parts as describe() writes
    // them, and the suffix exactly as stored, with any leading blank or dash.
    QTest::addRow("dotted") << "1.2.3" << true << "1 2 3"
                            << "";
    QTest::addRow("lower-case v") << "v1.2.3" << true << "1 2 3"
                                  << "";
    QTest::addRow("capital V") << "V1.2.3" << true << "1 2 3"
                               << "";
    QTest::addRow("leading blanks") << "   1.2.3" << true << "1 2 3"
                                    << "";
    QTest::addRow("blanks then v") << "  v1.2.3" << true << "1 2 3"
                                   << "";
    // Text with two slashes before a blank is skipped as a date, even when the runs between the
    // slashes are empty. With only one slash, as in 1/2, the slash and what follows become the
    // suffix.
    QTest::addRow("date prefix") << "12/31/2018 1.2.3" << true << "1 2 3"
                                 << "";
    QTest::addRow("date prefix then v") << "12/31/2018 v1.2.3" << true << "1 2 3"
                                        << "";
    QTest::addRow("date prefix with empty runs") << "// 1.2.3" << true << "1 2 3"
                                                 << "";
    QTest::addRow("one slash is no date") << "1/2" << true << "1"
                                          << "/2";
    // A date with nothing after it leaves no digits, so the parse fails.
    QTest::addRow("date prefix alone") << "12/31/2018" << false << ""
                                       << "";
    // Commas serve as separators as well as dots, and blanks around a separator are skipped.
    QTest::addRow("commas") << "1,2,3" << true << "1 2 3"
                            << "";
    QTest::addRow("resource style") << "5, 1, 2600, 16428" << true << "5 1 2600 16428"
                                    << "";
    QTest::addRow("blanks around separator") << "1 . 2" << true << "1 2"
                                             << "";
    // Leading zeros are counted per part: 007 is 7 with two zeros. 000 becomes plain 0 with none.
    QTest::addRow("leading zeros") << "007" << true << "7/2"
                                   << "";
    QTest::addRow("zeros only") << "000" << true << "0"
                                << "";
    QTest::addRow("zeros inside") << "1.05.010" << true << "1 5/1 10/1"
                                  << "";
    QTest::addRow("suffix after blank") << "1.2 beta" << true << "1 2"
                                        << " beta";
    QTest::addRow("suffix after dash") << "1.2-rc" << true << "1 2"
                                       << "-rc";
    // A separator directly before the suffix is consumed, so 1.2.x keeps just x. A blank after
    // that separator stays in the suffix.
    QTest::addRow("suffix after separator") << "1.2.x" << true << "1 2"
                                            << "x";
    QTest::addRow("suffix after separator and blank") << "1.2. x" << true << "1 2"
                                                      << " x";
    QTest::addRow("engine version") << "3.2704.1434.gec3e9ed" << true << "3 2704 1434"
                                    << "gec3e9ed";
    // Trailing blanks alone give no suffix, while a blank followed by text does.
    QTest::addRow("trailing blank is no suffix") << "1.2 " << true << "1 2"
                                                 << "";
    QTest::addRow("trailing zero parts dropped") << "1.2.0.0" << true << "1 2"
                                                 << "";
    QTest::addRow("major.0 kept") << "1.0.0" << true << "1 0"
                                  << "";
    QTest::addRow("0.0 kept") << "0.0" << true << "0 0"
                              << "";
    QTest::addRow("inner zero kept") << "3.0.0.1" << true << "3 0 0 1"
                                     << "";
    // The largest 64-bit unsigned value parses exactly. Anything larger saturates at that value
    // instead of wrapping, and the part after it still reads.
    QTest::addRow("largest value") << "18446744073709551615" << true << "18446744073709551615"
                                   << "";
    QTest::addRow("saturates") << "99999999999999999999999.1" << true << "18446744073709551615 1"
                               << "";
    // Text with no digits fails, and so does a lone v or two v in a row.
    QTest::addRow("no digits") << "beta" << false << ""
                               << "";
    QTest::addRow("v alone") << "v" << false << ""
                             << "";
    QTest::addRow("two v") << "vv1" << false << ""
                           << "";
    QTest::addRow("empty") << "" << false << ""
                           << "";
    QTest::addRow("blanks only") << "   " << false << ""
                                 << "";
}

void TestAppVersion::testParse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, parts);
    QFETCH(QString, suffix);

    AppVersion version;
    // fromString takes a std::string, so the QString is converted first.
    QCOMPARE(version.fromString(text.toStdString()), ok);
    QCOMPARE(describe(version), parts);
    QCOMPARE(QString::fromStdString(version.suffix()), suffix);
}

void TestAppVersion::testParseReplacesEarlierValue()
{
    // A failed parse must clear both the parts and the suffix of the earlier value.
    AppVersion version = parsed("1.2.3 beta");
    QVERIFY(!version.fromString("none"));
    QVERIFY(version.empty());
    QVERIFY(version.suffix().empty());
}

void TestAppVersion::testFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");

    // toString() keeps each part's leading zeros and joins the parts with dots, whatever separator
    // was read. It appends the suffix directly, so 1.2.x comes back as 1.2x.
    QTest::addRow("leading zeros kept") << "007"
                                        << "007";
    QTest::addRow("zero part") << "000"
                               << "0";
    QTest::addRow("trailing zeros dropped") << "1.2.0.0"
                                            << "1.2";
    QTest::addRow("major.0") << "1.0.0.0"
                             << "1.0";
    QTest::addRow("inner zeros") << "3.0.0.1"
                                 << "3.0.0.1";
    QTest::addRow("commas become dots") << "11, 0, 9600, 16428"
                                        << "11.0.9600.16428";
    QTest::addRow("suffix unchanged") << "1.2 beta"
                                      << "1.2 beta";
    QTest::addRow("suffix after separator") << "1.2.x"
                                            << "1.2x";
    QTest::addRow("date and v dropped") << "12/31/2018 v1.02"
                                        << "1.02";
    QTest::addRow("nothing") << "beta"
                             << "";
}

void TestAppVersion::testFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, formatted);
    QCOMPARE(QString::fromStdString(parsed(text.toUtf8().constData()).toString()), formatted);
}

void TestAppVersion::testEmptyVersionFormatsAsSuffix()
{
    AppVersion version;
    // With no parts, toString() returns the suffix alone, with nothing before it.
    version.setSuffix("-dev");
    QCOMPARE(QString::fromStdString(version.toString()), QStringLiteral("-dev"));
}

void TestAppVersion::testToDoubles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");

    QTest::addRow("four parts") << "0.1.0.29" << 0.1 << 0.29;
    QTest::addRow("three parts") << "5.2.7" << 5.2 << 7.0;
    QTest::addRow("one part") << "4" << 4.0 << 0.0;
    QTest::addRow("two parts") << "1.10" << 1.1 << 0.0;
    QTest::addRow("leading zeros count") << "1.05.2.005" << 1.05 << 2.005;
    QTest::addRow("fifth part ignored") << "1.2.3.4.5" << 1.2 << 3.4;
    QTest::addRow("empty") << "" << 0.0 << 0.0;
}

void TestAppVersion::testToDoubles()
{
    QFETCH(QString, text);
    QFETCH(double, first);
    QFETCH(double, second);

    double a = -1;
    double b = -1;
    parsed(text.toUtf8().constData()).toDoubles(&a, &b);
    QCOMPARE(a, first);
    QCOMPARE(b, second);
}

void TestAppVersion::testToDoublesIgnoresProcessLocale()
{
    // std::locale::global returns the earlier locale, which is kept for restoring. The locale
    // takes ownership of the facet passed as a raw pointer.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Also the C library's idea of the decimal point, where a German locale is installed.
    const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    double a = 0;
    double b = 0;
    parsed("0.1.0.29").toDoubles(&a, &b);

    // Both locales are restored before any QCOMPARE. A failing comparison returns from the
    // function, and would otherwise leave later tests running under the changed locales.
    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previous);
    QCOMPARE(a, 0.1);
    QCOMPARE(b, 0.29);
}

void TestAppVersion::testToDoublesAcceptsMissingOutputs()
{
    double second = 0;
    // A null first output is skipped, while the second still comes from parts three and four.
    parsed("1.2.3.4").toDoubles(nullptr, &second);
    QCOMPARE(second, 3.4);
    double first = 0;
    // The second output may be left out entirely.
    parsed("1.2.3.4").toDoubles(&first);
    QCOMPARE(first, 1.2);
}

void TestAppVersion::testCompare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("byParts");
    QTest::addColumn<int>("byDoubles");

    QTest::addRow("more leading zeros is lower") << "1.05"
                                                 << "1.5" << -1 << -1;
    QTest::addRow("more digits") << "1.5"
                                 << "1.10" << -1 << 1;
    QTest::addRow("trailing zeros") << "1.2"
                                    << "1.2.0.0" << 0 << 0;
    QTest::addRow("longer non-zero") << "1.2"
                                     << "1.2.0.1" << -1 << -1;
    QTest::addRow("major against major.minor") << "2"
                                               << "1.9" << 1 << 1;
    QTest::addRow("1.0 against 1") << "1.0"
                                   << "1" << 0 << 0;
    // As parts 10 > 5, but 3.10 reads as 3.1, which is below 3.5.
    QTest::addRow("revision digits") << "1.2.3.10"
                                     << "1.2.3.5" << 1 << -1;
    // In part order, leading zeros weigh before the value: 5 with none beats 006 with two, even
    // though 6 > 5. A part of 0 ranks below 01.
    QTest::addRow("zeros decide before value") << "1.5"
                                               << "1.006" << 1 << 1;
    QTest::addRow("zero part lowest") << "1.0.1"
                                      << "1.01" << -1 << -1;
    QTest::addRow("same") << "0.1.0.29"
                          << "0.1.0.29" << 0 << 0;
    QTest::addRow("suffix ignored") << "1.2 beta"
                                    << "1.2" << 0 << 0;
    QTest::addRow("newer build") << "0.1.0.29"
                                 << "0.1.0.30" << -1 << -1;
    // An empty version ranks below any non-empty one, even 0. Two empty versions are equal
    // whatever their suffix.
    QTest::addRow("empty against non-empty") << ""
                                             << "0" << -1 << -1;
    QTest::addRow("empty against text version") << "none"
                                                << "1.0" << -1 << -1;
    QTest::addRow("both empty") << ""
                                << "beta" << 0 << 0;
}

void TestAppVersion::testCompare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, byParts);
    QFETCH(int, byDoubles);

    const AppVersion first = parsed(a.toUtf8().constData());
    const AppVersion second = parsed(b.toUtf8().constData());
    // Each pair is also checked in reverse, and the reverse must give exactly the negated result.
    QCOMPARE(first.compare(second, false), byParts);
    QCOMPARE(first.compare(second, true), byDoubles);
    QCOMPARE(second.compare(first, false), -byParts);
    QCOMPARE(second.compare(first, true), -byDoubles);
}

void TestAppVersion::testCompareIsAntisymmetric()
{
    // Mixes plain, zero-padded and multi-digit parts, the kinds on which the two comparison modes
    // disagree.
    const QStringList partTexts {QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("1"), QStringLiteral("01"),
        QStringLiteral("001"), QStringLiteral("5"), QStringLiteral("05"), QStringLiteral("10"), QStringLiteral("006")};
    // Every version of one to three of these parts, and the empty one.
    QStringList texts {QString()};
    // Holds the texts of the previous length. Each pass appends every part to each of them, giving
    // 9, then 81, then 729 new texts.
    QStringList level {QString()};
    for (int length = 1; length <= 3; ++length) {
        QStringList next;
        for (const QString& prefix : level) {
            for (const QString& part : partTexts) {
                next << (prefix.isEmpty() ? part : prefix + QLatin1Char('.') + part);
            }
        }
        texts << next;
        level = next;
    }
    std::vector<AppVersion> versions;
    for (const QString& text : texts) {
        versions.push_back(parsed(text.toUtf8().constData()));
    }
    // 1 + 9 + 81 + 729 = 820 versions. Both orders of every pair in both modes then make about 1.3
    // million comparisons.
    QVERIFY(versions.size() > 800);

    for (const AppVersion& a : versions) {
        for (const AppVersion& b : versions) {
            for (const bool useDoubles : {false, true}) {
                // Each unordered pair is visited twice, which does no harm. The first pair that
                // breaks the rule stops the test and is named in the message.
                if (a.compare(b, useDoubles) != -b.compare(a, useDoubles)) {
                    QFAIL(
                        qPrintable(QStringLiteral("%1 against %2 (%3)")
                                       .arg(QString::fromStdString(a.toString()), QString::fromStdString(b.toString()),
                                           useDoubles ? QStringLiteral("doubles") : QStringLiteral("parts"))));
                }
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestAppVersion)
#include "TestAppVersion.moc"
