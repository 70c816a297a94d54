// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QTest>

#include "support/wba/FakeJsObject.h"
#include "wba/JsVariant.h"

/** The value of script calls and properties: a plain value, an object or an array of variants. */
class TestJsVariant : public QObject
{
    Q_OBJECT

private slots:
    void testNewVariantIsEmptyValue();
    void testStoringAnObjectResetsTheRest();
    void testStoringAnArrayTakesOverSource();
    void testResetReleasesObject();
    void testNestedKindsSurviveCopy();
    void testCopyOfObjectSharesIt();
};

// A default variant is of kind Value, holding an Empty value, with no object and no array.
void TestJsVariant::testNewVariantIsEmptyValue()
{
    const WBA::JsVariant variant;
    QCOMPARE(variant.kind, WBA::JsVariantKind::Value);
    QCOMPARE(variant.value.type, WBA::JsValueType::Empty);
    QVERIFY(!variant.object);
    QVERIFY(variant.array.empty());
}

void TestJsVariant::testStoringAnObjectResetsTheRest()
{
    WBA::JsVariant variant;
    WBA::JsValue text;
    text.SetString(L"before");
    variant.SetValue(text);
    // Fills the array field directly while the kind is still Value, so SetObject has two stale
    // payloads to clear.
    variant.array.resize(2);

    const auto object = std::make_shared<FakeJsObject>();
    variant.SetObject(object);
    QCOMPARE(variant.kind, WBA::JsVariantKind::Object);
    QCOMPARE(variant.object.get(), object.get());
    // Both the tag and the string payload of the old value must be cleared, not only the kind.
    QCOMPARE(variant.value.type, WBA::JsValueType::Empty);
    QVERIFY(variant.value.stringValue.empty());
    QVERIFY(variant.array.empty());
}

void TestJsVariant::testStoringAnArrayTakesOverSource()
{
    WBA::JsVariant variant;
    variant.SetObject(std::make_shared<FakeJsObject>());
    std::vector<WBA::JsVariant> items(3);
    // Switching from Object to Array moves the three items out of the caller's vector and drops
    // the held object.
    variant.SetArray(items);
    QVERIFY(items.empty());
    QCOMPARE(variant.kind, WBA::JsVariantKind::Array);
    QCOMPARE(variant.array.size(), std::size_t(3));
    QVERIFY(!variant.object);
}

void TestJsVariant::testResetReleasesObject()
{
    const auto object = std::make_shared<FakeJsObject>();
    WBA::JsVariant variant;
    variant.SetObject(object);
    // Two owners: the test's pointer and the variant's. After Reset only the test's remains.
    QCOMPARE(object.use_count(), 2L);
    variant.Reset();
    QCOMPARE(object.use_count(), 1L);
    QCOMPARE(variant.kind, WBA::JsVariantKind::Value);
}

void TestJsVariant::testNestedKindsSurviveCopy()
{
    // [ 5, { object }, [ "deep" ] ]
    WBA::JsValue five;
    five.SetInt(5);
    WBA::JsVariant first;
    first.SetValue(five);
    WBA::JsVariant second;
    second.SetObject(std::make_shared<FakeJsObject>());
    WBA::JsValue deep;
    deep.SetString(L"deep");
    WBA::JsVariant deepVariant;
    deepVariant.SetValue(deep);
    std::vector<WBA::JsVariant> innerItems {deepVariant};
    WBA::JsVariant third;
    third.SetArray(innerItems);
    std::vector<WBA::JsVariant> items {first, second, third};
    WBA::JsVariant original;
    original.SetArray(items);

    // The copy is taken before the nested string in the original is overwritten with a bool on the
    // next line.
    const WBA::JsVariant copy = original;
    // Reaches two levels down into the original. The copy must still hold "deep", so arrays are
    // copied at every level.
    original.array[2].array[0].value.SetBool(false);

    QCOMPARE(copy.array.size(), std::size_t(3));
    QCOMPARE(copy.array[0].kind, WBA::JsVariantKind::Value);
    QCOMPARE(copy.array[0].value.value.intValue, 5);
    QCOMPARE(copy.array[1].kind, WBA::JsVariantKind::Object);
    QCOMPARE(copy.array[2].kind, WBA::JsVariantKind::Array);
    QVERIFY(copy.array[2].array[0].value.stringValue == L"deep");
}

void TestJsVariant::testCopyOfObjectSharesIt()
{
    WBA::JsVariant variant;
    variant.SetObject(std::make_shared<FakeJsObject>());
    const WBA::JsVariant copy = variant;
    QCOMPARE(copy.kind, WBA::JsVariantKind::Object);
    // Copying a variant copies the pointer, so both refer to the same object and it is not cloned.
    QCOMPARE(copy.object.get(), variant.object.get());
}

QTEST_APPLESS_MAIN(TestJsVariant)
#include "TestJsVariant.moc"
