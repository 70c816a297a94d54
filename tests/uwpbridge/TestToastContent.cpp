// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "kescl/notifications/UiNotificationViewInfo.h"
#include "uwpbridge/ToastContent.h"
#include "uwpbridge/ToastNotification.h"

namespace
{
// Builds the view record for the toast tests. The timeout hint chooses the toast's duration, as
// the rows of testFilledTemplate_data show.
UiNotificationViewInfo viewInfo(const std::string& title, const std::string& text, int timeoutHint)
{
    UiNotificationViewInfo info;
    info.title = title;
    info.text = text;
    info.imagePath = "/home/someone/picture.png";
    info.timeoutHintInSeconds = timeoutHint;
    return info;
}

// Builds an element with only a name and children. The fields between them are left empty, so it
// has no attributes.
ToastXmlDocument::Element element(const char* name, std::vector<ToastXmlDocument::Element> children = {})
{
    return ToastXmlDocument::Element {name, {}, {}, std::move(children)};
}
} // namespace

/** The toast's XML from its template and a view record, and the toast made from it. */
class TestToastContent : public QObject
{
    Q_OBJECT

private slots:
    void testFilledTemplate_data();
    void testFilledTemplate();
    void testMalformedTemplateFails_data();
    void testMalformedTemplateFails();
    void testUnknownTemplateIsNone();
    void testMalformedUtf8BecomesReplacement();
};

void TestToastContent::testFilledTemplate_data()
{
    QTest::addColumn<int>("timeoutHint");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("expireTimeout");

    // The shared part of the expected XML. %1 and %2 are the title and text, and the third text
    // element stays empty.
    const QString binding
        = QStringLiteral("<visual><binding template=\"ToastImageAndText04\"><image id=\"1\" src=\"file:///\"/>"
                         "<text id=\"1\">%1</text><text id=\"2\">%2</text><text id=\"3\"/></binding></visual></toast>");
    // Hint 14 and hint 0 give a toast with no duration attribute and an expire timeout of -1. Hint
    // 15 gives duration="long" and 25000 ms.
    QTest::addRow("hint 14: no duration") << 14 << QStringLiteral("Tavora") << QStringLiteral("A table")
                                          << QStringLiteral("<toast>") + binding.arg("Tavora", "A table") << -1;
    QTest::addRow("hint 15: long") << 15 << QStringLiteral("Tavora") << QStringLiteral("A table")
                                   << QStringLiteral("<toast duration=\"long\">") + binding.arg("Tavora", "A table")
                                   << 25000;
    QTest::addRow("hint 0: no duration") << 0 << QStringLiteral("T") << QStringLiteral("x")
                                         << QStringLiteral("<toast>") + binding.arg("T", "x") << -1;
    // Both the title and the text go through XML escaping: &, <, > and " become entities. The
    // non-ASCII letter passes through unchanged.
    QTest::addRow("texts escaped in the XML")
        << 15 << QStringLiteral("Fish & <Chips>") << QStringLiteral("\"Caf\u00e9\"")
        << QStringLiteral("<toast duration=\"long\">")
            + binding.arg("Fish &amp; &lt;Chips&gt;", "&quot;Caf\u00e9&quot;")
        << 25000;
}

void TestToastContent::testFilledTemplate()
{
    QFETCH(int, timeoutHint);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, xml);
    QFETCH(int, expireTimeout);

    // fill works on a copy of the template document and returns a new document. The toast is then
    // read back from that filled XML, so both steps are checked together.
    const std::optional<ToastXmlDocument> templateXml
        = ToastContent::templateContent(ToastContent::ToastImageAndText04);
    QVERIFY(templateXml);
    const std::optional<ToastXmlDocument> filled
        = ToastContent::fill(*templateXml, viewInfo(title.toStdString(), text.toStdString(), timeoutHint));
    QVERIFY(filled);
    // Compares the exact serialised text, so attribute order and self-closing elements count.
    QCOMPARE(QString::fromStdString(filled->toXml()), xml);

    const std::optional<ToastNotification> toast = ToastNotification::fromXml(*filled);
    QVERIFY(toast);
    QCOMPARE(QString::fromStdString(toast->summary), title);
    QCOMPARE(QString::fromStdString(toast->body), text);
    // The toast's timeout comes from the duration attribute in the XML, not from the view record
    // directly.
    QCOMPARE(toast->expireTimeoutMs, expireTimeout);
}

void TestToastContent::testMalformedTemplateFails_data()
{
    QTest::addColumn<int>("texts");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("source");

    QTest::addRow("one text element") << 1 << true << true;
    QTest::addRow("no text element") << 0 << true << true;
    QTest::addRow("no image") << 3 << false << false;
    QTest::addRow("image without source") << 3 << true << false;
}

void TestToastContent::testMalformedTemplateFails()
{
    QFETCH(int, texts);
    QFETCH(bool, image);
    QFETCH(bool, source);

    // Builds a document shaped like the template but missing a part. There is no image, an image
    // with no src, or fewer than the three text elements.
    ToastXmlDocument::Element binding = element("binding");
    if (image) {
        ToastXmlDocument::Element picture = element("image");
        if (source) {
            // Only whether a src attribute exists is varied here.
            picture.attributes.emplace_back("src", "");
        }
        binding.children.push_back(picture);
    }
    for (int i = 0; i < texts; ++i) {
        binding.children.push_back(element("text"));
    }
    const ToastXmlDocument document(element("toast", {element("visual", {binding})}));
    // Every malformed row must make fill fail.
    QVERIFY(!ToastContent::fill(document, viewInfo("Tavora", "A table", 15)));
    // Reading the toast back is only required to fail when there are fewer than two text elements.
    // With three texts and a faulty image, fromXml may still succeed.
    QVERIFY(texts >= 2 || !ToastNotification::fromXml(document));
}

void TestToastContent::testUnknownTemplateIsNone()
{
    // Ids outside the known templates give an empty optional instead of a document.
    QVERIFY(!ToastContent::templateContent(0));
    QVERIFY(!ToastContent::templateContent(4));
}

void TestToastContent::testMalformedUtf8BecomesReplacement()
{
    // The bus refuses invalid UTF-8 and NUL characters: they must never reach it.
    const std::optional<ToastXmlDocument> filled
        = ToastContent::fill(*ToastContent::templateContent(ToastContent::ToastImageAndText04),
            viewInfo(std::string("Caf\xc3", 4) + "\xff!", std::string("a\0b\xe0\x80\xafz", 7), 15));
    QVERIFY(filled);
    const std::optional<ToastNotification> toast = ToastNotification::fromXml(*filled);
    QVERIFY(toast);
    // Each bad byte run in the title becomes U+FFFD.
    QCOMPARE(QString::fromStdString(toast->summary), QStringLiteral("Caf\ufffd\ufffd!"));
    // In the body the NUL is dropped and the bad sequence becomes one U+FFFD.
    QCOMPARE(QString::fromStdString(toast->body), QStringLiteral("ab\ufffdz"));
}

// No QApplication is made, because these tests need no event loop.
QTEST_APPLESS_MAIN(TestToastContent)
#include "TestToastContent.moc"
