// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "ieview/RecordingPageObject.h"
#include "ieview/host/kesWbaContextMenuParamsImpl.h"
#include "wba/Constants.h"
#include "webcontrol/HtmlElements.h"

namespace
{
// A link and an image offer neither text-field interface; their own ones do not matter here.
constexpr IID kAnchorElement = {0x3050F1DA, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
constexpr IID kImageElement = {0x3050F240, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
} // namespace

class TestkesWbaContextMenuParamsImpl : public QObject
{
    Q_OBJECT

private slots:
    void testTypeFlags_data();
    void testTypeFlags();
    void testNoElement();
};

// Text inputs and text areas are Editable. Links, images and plain elements offer neither
// text-field interface, so they get NoLink.
void TestkesWbaContextMenuParamsImpl::testTypeFlags_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("flags");
    QTest::addRow("text input") << "input" << WBA::ContextMenuTypeFlags::Editable;
    QTest::addRow("text area") << "textarea" << WBA::ContextMenuTypeFlags::Editable;
    QTest::addRow("link") << "link" << WBA::ContextMenuTypeFlags::NoLink;
    QTest::addRow("image") << "image" << WBA::ContextMenuTypeFlags::NoLink;
    QTest::addRow("plain element") << "" << WBA::ContextMenuTypeFlags::NoLink;
}

void TestkesWbaContextMenuParamsImpl::testTypeFlags()
{
    QFETCH(QString, kind);
    QFETCH(int, flags);
    RecordingPageObject* element = RecordingPageObject::create(nullptr);
    if (kind == "input") {
        element->interfaces.push_back(IID_IHTMLInputTextElement);
    } else if (kind == "textarea") {
        element->interfaces.push_back(IID_IHTMLTextAreaElement);
    } else if (kind == "link") {
        element->interfaces.push_back(kAnchorElement);
    } else if (kind == "image") {
        element->interfaces.push_back(kImageElement);
    }
    {
        kesWbaContextMenuParamsImpl params(0, element);
        QCOMPARE(params.GetTypeFlags(), flags);
        // While params live, the count is 2: the test's own reference and the one params hold.
        // GetTypeFlags' queries must leave it there.
        QCOMPARE(element->references(), ULONG(2));
    }
    // Neither the params nor their questions to the element keep a reference.
    QCOMPARE(element->Release(), ULONG(0));
}

void TestkesWbaContextMenuParamsImpl::testNoElement()
{
    // A null element also gives NoLink.
    kesWbaContextMenuParamsImpl params(0, nullptr);
    QCOMPARE(params.GetTypeFlags(), WBA::ContextMenuTypeFlags::NoLink);
    // The cast compares the raw bits: NoLink is the top bit of a 32-bit value.
    QCOMPARE(static_cast<std::uint32_t>(params.GetTypeFlags()), 0x80000000u);
}

QTEST_APPLESS_MAIN(TestkesWbaContextMenuParamsImpl)
#include "TestkesWbaContextMenuParamsImpl.moc"
