// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "cefview/ProcessMessageImpl.h"

// Registers the vector type with Qt's meta-type system so that QTest data columns and QFETCH can
// carry a whole argument list per row.
Q_DECLARE_METATYPE(std::vector<WBA::JsValue>)

namespace
{

// Each helper below returns a JsValue that holds one value of one kind, so that a data row can be
// written as a single expression.
WBA::JsValue boolValue(bool value)
{
    WBA::JsValue result;
    result.SetBool(value);
    return result;
}

WBA::JsValue intValue(std::int32_t value)
{
    WBA::JsValue result;
    result.SetInt(value);
    return result;
}

WBA::JsValue uintValue(std::uint32_t value)
{
    WBA::JsValue result;
    result.SetUInt(value);
    return result;
}

WBA::JsValue doubleValue(double value)
{
    WBA::JsValue result;
    result.SetDouble(value);
    return result;
}

WBA::JsValue stringValue(const std::wstring& value)
{
    WBA::JsValue result;
    result.SetString(value);
    return result;
}

WBA::JsValue dateValue(std::int64_t value)
{
    WBA::JsValue result;
    result.SetDate(value);
    return result;
}

// Takes the elements by value and passes them to SetArray, so nested arrays can be written inline
// as brace lists.
WBA::JsValue arrayValue(std::vector<WBA::JsValue> values)
{
    WBA::JsValue result;
    result.SetArray(values);
    return result;
}

// Turns values into text so that a row's expectation is one string: each value becomes "Kind
// value", and values are joined by ", ". Arrays recurse, so {Int 1, {String deep}} gives "Int 1,
// Array [String deep]". Any other kind, such as Date or Empty, prints as "type" plus its enum
// number, so a value of that kind that slips through shows up in the comparison.
QString describe(const std::vector<WBA::JsValue>& values)
{
    QStringList items;
    for (const WBA::JsValue& value : values) {
        switch (value.type) {
        case WBA::JsValueType::Bool:
            items << QStringLiteral("Bool %1").arg(value.value.boolValue);
            break;
        case WBA::JsValueType::Int:
            items << QStringLiteral("Int %1").arg(value.value.intValue);
            break;
        case WBA::JsValueType::UInt:
            items << QStringLiteral("UInt %1").arg(value.value.uintValue);
            break;
        case WBA::JsValueType::Double:
            items << QStringLiteral("Double %1").arg(value.value.doubleValue);
            break;
        case WBA::JsValueType::String:
            items << QStringLiteral("String %1").arg(QString::fromStdWString(value.stringValue));
            break;
        case WBA::JsValueType::Array:
            items << QStringLiteral("Array [%1]").arg(describe(value.arrayValue));
            break;
        default:
            items << QStringLiteral("type %1").arg(static_cast<int>(value.type));
            break;
        }
    }
    return items.join(QStringLiteral(", "));
}

} // namespace

/** Arguments of process messages in the engine's list form and back. */
class TestProcessMessageImpl : public QObject
{
    Q_OBJECT

private slots:
    void testArgumentsRoundTrip_data();
    void testArgumentsRoundTrip();
    void testEntryWithoutValueFormEmptiesArguments_data();
    void testEntryWithoutValueFormEmptiesArguments();
    void testSetArgumentsReplacesList();
};

void TestProcessMessageImpl::testArgumentsRoundTrip_data()
{
    QTest::addColumn<std::vector<WBA::JsValue>>("values");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("readBack");
    // 4294967295 has all 32 bits set, and the test expects it to read back as a signed Int of -1.
    // This shows that unsigned values are stored in the list's int form.
    QTest::addRow("unsigned above the int range arrives negative")
        << std::vector<WBA::JsValue> {uintValue(4294967295u)} << true << QStringLiteral("Int -1");
    QTest::addRow("every carried kind") << std::vector<WBA::JsValue> {boolValue(true), doubleValue(2.5), intValue(-7),
        stringValue(L"tavora")} << true << QStringLiteral("Bool 1, Double 2.5, Int -7, String tavora");
    QTest::addRow("nested arrays") << std::vector<WBA::JsValue> {arrayValue(
        {intValue(1), arrayValue({stringValue(L"deep")})})}
                                   << true << QStringLiteral("Array [Int 1, Array [String deep]]");
    // SetArguments is expected to report failure at the first kind the list cannot carry, here the
    // date. The bool written before it stays, and the string after it is never written.
    QTest::addRow("bool, date, string keeps the bool only")
        << std::vector<WBA::JsValue> {boolValue(false), dateValue(1700000000), stringValue(L"lost")} << false
        << QStringLiteral("Bool 0");
    // An empty value in the first slot fails at once, so nothing is stored. describe of an empty
    // vector is an empty string.
    QTest::addRow("empty value stops at once")
        << std::vector<WBA::JsValue> {WBA::JsValue(), intValue(1)} << false << QString();
    // A date nested inside an array fails the whole array entry. The Int 3 that was already
    // written stays, and the array does not appear at all.
    QTest::addRow("a date inside an array fails the whole array") << std::vector<WBA::JsValue> {intValue(3),
        arrayValue({intValue(1), dateValue(5)})} << false << QStringLiteral("Int 3");
}

void TestProcessMessageImpl::testArgumentsRoundTrip()
{
    QFETCH(std::vector<WBA::JsValue>, values);
    QFETCH(bool, accepted);
    QFETCH(QString, readBack);
    // Each row builds a fresh message, so no earlier row's list can leak into this one.
    WBA::ProcessMessageImpl message(CefProcessMessage::Create(L"m"));
    QCOMPARE(message.SetArguments(values), accepted);
    QCOMPARE(describe(message.GetArguments()), readBack);
}

void TestProcessMessageImpl::testEntryWithoutValueFormEmptiesArguments_data()
{
    QTest::addColumn<bool>("nullEntry");
    QTest::addRow("null entry") << true;
    QTest::addRow("invalid entry left by a gap") << false;
}

void TestProcessMessageImpl::testEntryWithoutValueFormEmptiesArguments()
{
    QFETCH(bool, nullEntry);
    WBA::ProcessMessageImpl message(CefProcessMessage::Create(L"m"));
    // Writes a valid list of one Int at index 0. The test then edits the engine list directly
    // through message().
    QVERIFY(message.SetArguments({intValue(1)}));
    CefRefPtr<CefListValue> list = message.message()->GetArgumentList();
    if (nullEntry) {
        // Index 1 becomes an explicit null entry, which has no JsValue form.
        list->SetNull(1);
    } else {
        // Writing index 2 leaves index 1 as a gap with no valid value.
        list->SetInt(2, 5);
    }
    // Either way, GetArguments is expected to return nothing at all rather than the readable
    // prefix.
    QVERIFY(message.GetArguments().empty());
}

void TestProcessMessageImpl::testSetArgumentsReplacesList()
{
    WBA::ProcessMessageImpl message(CefProcessMessage::Create(L"name"));
    // The second call must replace the two ints completely, not append to them or overlay them.
    QVERIFY(message.SetArguments({intValue(1), intValue(2)}));
    QVERIFY(message.SetArguments({stringValue(L"only")}));
    QCOMPARE(describe(message.GetArguments()), QStringLiteral("String only"));
    QVERIFY(message.GetName() == L"name");
    // The engine's factory is expected to refuse an empty message name and return null.
    QVERIFY(!CefProcessMessage::Create(L""));
}

QTEST_APPLESS_MAIN(TestProcessMessageImpl)
#include "TestProcessMessageImpl.moc"
