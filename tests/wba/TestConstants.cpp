// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "wba/Constants.h"

/** The numbers adapters and hosts exchange: both sides are built apart and must agree on them. */
class TestConstants : public QObject
{
    Q_OBJECT

private slots:
    void testValues_data();
    void testValues();
};

// Every row widens both sides to qint64, so enums with different underlying types share one pair
// of columns and compare as plain numbers.
void TestConstants::testValues_data()
{
    // A signed 64-bit column holds the negative 32-bit flag pattern and its unsigned reading of
    // 2147483648 without overflow.
    QTest::addColumn<qint64>("actual");
    QTest::addColumn<qint64>("expected");

    // 27 is also the one version the recorder's entry function accepts in TestWbaRecorder.
    QTest::addRow("InterfaceVersion") << qint64(WBA::InterfaceVersion) << qint64(27);
    // The JsValueType numbers 0 to 7 are the tags that TestJsValue checks after each setter.
    QTest::addRow("JsValueType::Empty") << qint64(WBA::JsValueType::Empty) << qint64(0);
    QTest::addRow("JsValueType::Bool") << qint64(WBA::JsValueType::Bool) << qint64(1);
    QTest::addRow("JsValueType::Double") << qint64(WBA::JsValueType::Double) << qint64(2);
    QTest::addRow("JsValueType::Int") << qint64(WBA::JsValueType::Int) << qint64(3);
    QTest::addRow("JsValueType::String") << qint64(WBA::JsValueType::String) << qint64(4);
    QTest::addRow("JsValueType::UInt") << qint64(WBA::JsValueType::UInt) << qint64(5);
    QTest::addRow("JsValueType::Date") << qint64(WBA::JsValueType::Date) << qint64(6);
    QTest::addRow("JsValueType::Array") << qint64(WBA::JsValueType::Array) << qint64(7);
    // JsVariantKind and JsValueType reuse small numbers: Array is 7 as a value tag but 2 as a
    // variant kind.
    QTest::addRow("JsVariantKind::Value") << qint64(WBA::JsVariantKind::Value) << qint64(0);
    QTest::addRow("JsVariantKind::Object") << qint64(WBA::JsVariantKind::Object) << qint64(1);
    QTest::addRow("JsVariantKind::Array") << qint64(WBA::JsVariantKind::Array) << qint64(2);
    QTest::addRow("ProcessId::Browser") << qint64(WBA::ProcessId::Browser) << qint64(0);
    QTest::addRow("ProcessId::Renderer") << qint64(WBA::ProcessId::Renderer) << qint64(1);
    QTest::addRow("ThreadId::Renderer") << qint64(WBA::ThreadId::Renderer) << qint64(0);
    QTest::addRow("ProxyMode::Direct") << qint64(WBA::ProxyMode::Direct) << qint64(0);
    QTest::addRow("ProxyMode::AutoDetect") << qint64(WBA::ProxyMode::AutoDetect) << qint64(1);
    QTest::addRow("ProxyMode::System") << qint64(WBA::ProxyMode::System) << qint64(2);
    QTest::addRow("ProxyMode::FixedServer") << qint64(WBA::ProxyMode::FixedServer) << qint64(3);
    QTest::addRow("ResourceResult::Refused") << qint64(WBA::ResourceResult::Refused) << qint64(0);
    QTest::addRow("ResourceResult::Handled") << qint64(WBA::ResourceResult::Handled) << qint64(1);
    QTest::addRow("ResourceResult::Default") << qint64(WBA::ResourceResult::Default) << qint64(2);
    QTest::addRow("JsMemberKind::Function") << qint64(WBA::JsMemberKind::Function) << qint64(0);
    QTest::addRow("JsMemberKind::Property") << qint64(WBA::JsMemberKind::Property) << qint64(1);
    // The flags are powers of two, so they combine with OR and test with AND. FakeHost's context
    // menu answer tests the Selection bit this way.
    QTest::addRow("ContextMenuTypeFlags::Editable") << qint64(WBA::ContextMenuTypeFlags::Editable) << qint64(1);
    QTest::addRow("ContextMenuTypeFlags::Selection") << qint64(WBA::ContextMenuTypeFlags::Selection) << qint64(2);
    QTest::addRow("ContextMenuTypeFlags::Link") << qint64(WBA::ContextMenuTypeFlags::Link) << qint64(4);
    // The bit pattern 0x80000000 of the 32-bit signed flags value.
    QTest::addRow("ContextMenuTypeFlags::NoLink")
        << qint64(static_cast<quint32>(WBA::ContextMenuTypeFlags::NoLink)) << qint64(0x80000000LL);
}

// Runs once per data row and fails the row whose constant no longer matches the number both sides
// agreed on.
void TestConstants::testValues()
{
    QFETCH(qint64, actual);
    QFETCH(qint64, expected);
    QCOMPARE(actual, expected);
}

// No application object is created, because nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestConstants)
#include "TestConstants.moc"
