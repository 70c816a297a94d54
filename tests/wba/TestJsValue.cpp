// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include <QTest>

#include "wba/JsValue.h"

// Registers the std::function type so it can serve as a QTest column type in testSetters_data.
Q_DECLARE_METATYPE(std::function<void(WBA::JsValue&)>)

namespace
{
using Setter = std::function<void(WBA::JsValue&)>;

// A value that carries payload of every field, so a setter that forgets to reset shows.
WBA::JsValue dirtyValue()
{
    // Payload is set in every field at once: an array through SetArray, then a string and a 64-bit
    // number written directly. Each setter test starts from this value, so any field a setter does
    // not reset stays visible.
    WBA::JsValue value;
    std::vector<WBA::JsValue> items(2);
    items[0].SetInt(1);
    value.SetArray(items);
    value.stringValue = L"stale";
    // -1 sets every bit of the 64-bit member, unlike the zero a fresh value holds.
    value.value.int64Value = -1;
    return value;
}
} // namespace

/** The plain script value: each tag with its payload, and nothing stale from an earlier tag. */
class TestJsValue : public QObject
{
    Q_OBJECT

private slots:
    void testNewValueIsEmpty();
    void testSetters_data();
    void testSetters();
    void testResetClearsEverything();
    void testSetIntAfterString();
    void testSetArrayTakesOverSource();
    void testSetArrayFromOwnElement();
    void testSetStringFromOwnString();
    void testCopyIsDeep();
};

// A default-constructed value must be Empty with every payload field cleared.
void TestJsValue::testNewValueIsEmpty()
{
    const WBA::JsValue value;
    QCOMPARE(value.type, WBA::JsValueType::Empty);
    QCOMPARE(value.value.int64Value, std::int64_t(0));
    QVERIFY(value.stringValue.empty());
    QVERIFY(value.arrayValue.empty());
}

void TestJsValue::testSetters_data()
{
    // set applies one setter, and check asserts the payload member that belongs to the tag. The
    // tag numbers match the JsValueType values in TestConstants.
    QTest::addColumn<Setter>("set");
    QTest::addColumn<Setter>("check");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("hasString");
    QTest::addColumn<bool>("hasArray");

    QTest::addRow("bool") << Setter([](WBA::JsValue& v) { v.SetBool(true); })
                          << Setter([](WBA::JsValue& v) { QCOMPARE(v.value.boolValue, true); }) << 1 << false << false;
    QTest::addRow("double") << Setter([](WBA::JsValue& v) { v.SetDouble(2.5); })
                            << Setter([](WBA::JsValue& v) { QCOMPARE(v.value.doubleValue, 2.5); }) << 2 << false
                            << false;
    // The smallest int32, checking that the sign survives in intValue.
    QTest::addRow("int, smallest") << Setter([](WBA::JsValue& v) {
        v.SetInt(std::numeric_limits<std::int32_t>::min());
    }) << Setter([](WBA::JsValue& v) { QCOMPARE(v.value.intValue, std::numeric_limits<std::int32_t>::min()); })
                                   << 3 << false << false;
    // A non-ASCII character plus U+1F600, which lies outside the Basic Multilingual Plane and
    // takes two wchar_t where wchar_t is 16 bits wide.
    QTest::addRow("string") << Setter([](WBA::JsValue& v) { v.SetString(L"caf\u00e9 \U0001F600"); })
                            << Setter([](WBA::JsValue& v) { QVERIFY(v.stringValue == L"caf\u00e9 \U0001F600"); }) << 4
                            << true << false;
    // 4294967295 is the largest 32-bit unsigned value; it would read as -1 if stored through a
    // signed 32-bit member.
    QTest::addRow("uint, largest") << Setter([](WBA::JsValue& v) { v.SetUInt(4294967295u); })
                                   << Setter([](WBA::JsValue& v) { QCOMPARE(v.value.uintValue, 4294967295u); }) << 5
                                   << false << false;
    // 4102444800 is above 2147483647, so SetDate must keep all 64 bits.
    QTest::addRow("date beyond 2038") << Setter([](WBA::JsValue& v) {
        v.SetDate(4102444800LL);
    }) << Setter([](WBA::JsValue& v) { QCOMPARE(v.value.int64Value, std::int64_t(4102444800LL)); })
                                      << 6 << false << false;
    // hasString is false for this row: the string "x" lives in the element, and the outer value's
    // own stringValue must be cleared of "stale".
    QTest::addRow("array") << Setter([](WBA::JsValue& v) {
        std::vector<WBA::JsValue> items(1);
        items[0].SetString(L"x");
        v.SetArray(items);
    }) << Setter([](WBA::JsValue& v) {
        QCOMPARE(v.arrayValue.size(), std::size_t(1));
        QVERIFY(v.arrayValue[0].stringValue == L"x");
    }) << 7 << false << true;
}

void TestJsValue::testSetters()
{
    QFETCH(Setter, set);
    QFETCH(Setter, check);
    QFETCH(int, tag);
    QFETCH(bool, hasString);
    QFETCH(bool, hasArray);

    // Starting dirty makes a setter that skips its reset fail: the "stale" string or the old
    // two-item array would flip hasString or hasArray.
    WBA::JsValue value = dirtyValue();
    set(value);
    QCOMPARE(static_cast<int>(value.type), tag);
    check(value);
    QCOMPARE(!value.stringValue.empty(), hasString);
    QCOMPARE(!value.arrayValue.empty(), hasArray);
}

void TestJsValue::testResetClearsEverything()
{
    WBA::JsValue value = dirtyValue();
    // Reset must clear all of dirtyValue's payload, including the -1 written straight into the
    // number field.
    value.Reset();
    QCOMPARE(value.type, WBA::JsValueType::Empty);
    QCOMPARE(value.value.int64Value, std::int64_t(0));
    QVERIFY(value.stringValue.empty());
    QVERIFY(value.arrayValue.empty());
}

void TestJsValue::testSetIntAfterString()
{
    WBA::JsValue value;
    value.SetString(L"text");
    // Setting a number after a string must drop the string, not just change the tag.
    value.SetInt(5);
    QCOMPARE(value.type, WBA::JsValueType::Int);
    QCOMPARE(value.value.intValue, 5);
    QVERIFY(value.stringValue.empty());
}

void TestJsValue::testSetArrayTakesOverSource()
{
    std::vector<WBA::JsValue> source(3);
    source[2].SetBool(true);
    WBA::JsValue value;
    // SetArray takes its elements out of the vector it is given, so the caller's vector ends up
    // empty.
    value.SetArray(source);
    QVERIFY(source.empty());
    QCOMPARE(value.arrayValue.size(), std::size_t(3));
    QCOMPARE(value.arrayValue[2].type, WBA::JsValueType::Bool);
}

void TestJsValue::testSetArrayFromOwnElement()
{
    // Setting a value to an array that lives inside it must not read freed memory.
    WBA::JsValue inner;
    std::vector<WBA::JsValue> innerItems(2);
    innerItems[1].SetDouble(7.0);
    inner.SetArray(innerItems);
    std::vector<WBA::JsValue> outerItems {inner};
    WBA::JsValue value;
    value.SetArray(outerItems);

    // The argument is a reference into value's own first element, which SetArray replaces. The two
    // inner items, with 7.0 at index 1, must come out intact as the new array.
    value.SetArray(value.arrayValue[0].arrayValue);
    QCOMPARE(value.type, WBA::JsValueType::Array);
    QCOMPARE(value.arrayValue.size(), std::size_t(2));
    QCOMPARE(value.arrayValue[1].value.doubleValue, 7.0);
}

void TestJsValue::testSetStringFromOwnString()
{
    WBA::JsValue value;
    value.SetString(L"kept");
    // Passing the value's own stringValue must keep "kept" rather than clear it before it is
    // copied.
    value.SetString(value.stringValue);
    QVERIFY(value.stringValue == L"kept");
    QCOMPARE(value.type, WBA::JsValueType::String);
}

void TestJsValue::testCopyIsDeep()
{
    WBA::JsValue nested;
    nested.SetString(L"deep");
    std::vector<WBA::JsValue> items {nested};
    WBA::JsValue original;
    original.SetArray(items);

    WBA::JsValue copy = original;
    // Changing the original's element after the copy must not reach the copy, whose element stays
    // the string "deep".
    original.arrayValue[0].SetInt(1);

    QCOMPARE(copy.type, WBA::JsValueType::Array);
    QCOMPARE(copy.arrayValue[0].type, WBA::JsValueType::String);
    QVERIFY(copy.arrayValue[0].stringValue == L"deep");
}

QTEST_APPLESS_MAIN(TestJsValue)
#include "TestJsValue.moc"
