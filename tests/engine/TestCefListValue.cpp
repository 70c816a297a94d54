// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "engine/CefListValue.h"

/** The engine's list of plain values: growth, typed reads, nesting and copies. */
class TestCefListValue : public QObject
{
    Q_OBJECT

private slots:
    // Checks the engine's list of values. Setting past the end fills the gap with invalid entries,
    // and reading the wrong type or a missing index gives a zero value. SetList refuses the list
    // itself and null, indexes or sizes of 2^40 are refused, and Copy duplicates nested lists.
    void testSettingPastTheEndGrowsWithInvalidEntries();
    void testReadOfAnotherTypeGivesZero();
    void testListRefusesItselfAndHugeIndexes();
    void testCopyIsDeep();
};

void TestCefListValue::testSettingPastTheEndGrowsWithInvalidEntries()
{
    CefRefPtr<CefListValue> list = CefListValue::Create();
    // Setting index 2 on an empty list grows it to 3 entries and leaves indexes 0 and 1 as
    // VTYPE_INVALID. Reading index 3, past the end, also gives VTYPE_INVALID.
    QVERIFY(list->SetString(2, L"third"));
    QCOMPARE(list->GetSize(), std::size_t(3));
    QCOMPARE(list->GetType(0), VTYPE_INVALID);
    QCOMPARE(list->GetType(2), VTYPE_STRING);
    QCOMPARE(list->GetType(3), VTYPE_INVALID);
    // SetNull gives an explicit null, a type of its own apart from the invalid gap.
    QVERIFY(list->SetNull(0));
    QCOMPARE(list->GetType(0), VTYPE_NULL);
}

void TestCefListValue::testReadOfAnotherTypeGivesZero()
{
    CefRefPtr<CefListValue> list = CefListValue::Create();
    list->SetString(0, L"text");
    QCOMPARE(list->GetInt(0), 0);
    QCOMPARE(list->GetDouble(0), 0.0);
    QVERIFY(!list->GetBool(0));
    QVERIFY(!list->GetList(0));
    // Index 1 does not exist, so the string read is empty.
    QVERIFY(list->GetString(1).empty());
}

void TestCefListValue::testListRefusesItselfAndHugeIndexes()
{
    CefRefPtr<CefListValue> list = CefListValue::Create();
    QVERIFY(!list->SetList(0, list));
    QVERIFY(!list->SetList(0, nullptr));
    // An index of 2^40 and a size of 2^40 are both refused, and the list keeps size 0.
    QVERIFY(!list->SetInt(std::size_t(1) << 40, 1));
    QVERIFY(!list->SetSize(std::size_t(1) << 40));
    QCOMPARE(list->GetSize(), std::size_t(0));
}

void TestCefListValue::testCopyIsDeep()
{
    CefRefPtr<CefListValue> inner = CefListValue::Create();
    inner->SetInt(0, 1);
    CefRefPtr<CefListValue> outer = CefListValue::Create();
    outer->SetList(0, inner);
    CefRefPtr<CefListValue> copy = outer->Copy();
    // outer still holds inner itself and so sees the change to 2, while copy keeps its own list
    // holding 1.
    inner->SetInt(0, 2);
    QCOMPARE(copy->GetList(0)->GetInt(0), 1);
    QCOMPARE(outer->GetList(0)->GetInt(0), 2);
}

QTEST_APPLESS_MAIN(TestCefListValue)
#include "TestCefListValue.moc"
