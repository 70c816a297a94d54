// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "kescl/signature/AppendedSignature.h"

namespace
{
// Builds the 12-byte descriptor that sits between the signature and the marker: eight zero bytes
// except the id type at index 2, then the signature length in big-endian order. For length 3 the
// last four bytes are 0, 0, 0, 3.
QByteArray descriptor(quint32 length, char idType = 2)
{
    QByteArray bytes(8, '\0');
    bytes[2] = idType;
    bytes.append(static_cast<char>(length >> 24));
    bytes.append(static_cast<char>(length >> 16));
    bytes.append(static_cast<char>(length >> 8));
    bytes.append(static_cast<char>(length));
    return bytes;
}

// Twenty-eight bytes, the newline included. The "marker without newline" row keeps only the first
// 27 and puts a space where the newline was.
const QByteArray kMarker("~Module signature appended~\n");
} // namespace

class TestAppendedSignature : public QObject
{
    Q_OBJECT

private slots:
    void testLayout_data();
    void testLayout();
};

void TestAppendedSignature::testLayout_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("signature");

    // The layout is content, signature, descriptor, marker. A length of 3 selects "SIG", and the
    // seven bytes before it are the expected content.
    QTest::addRow("well formed") << QByteArray("payload"
                                               "SIG"
        + descriptor(3) + kMarker)
                                 << true << QByteArray("payload") << QByteArray("SIG");
    // The signature starts at the very first byte, so the content is empty and the file is still
    // valid.
    QTest::addRow("empty content") << QByteArray("SIG" + descriptor(3) + kMarker) << true << QByteArray()
                                   << QByteArray("SIG");
    QTest::addRow("no marker") << QByteArray("payload") << false << QByteArray() << QByteArray();
    QTest::addRow("marker only") << kMarker << false << QByteArray() << QByteArray();
    QTest::addRow("marker without newline")
        << QByteArray("payloadSIG" + descriptor(3) + kMarker.left(27) + ' ') << false << QByteArray() << QByteArray();
    QTest::addRow("zero length") << QByteArray("payload" + descriptor(0) + kMarker) << false << QByteArray()
                                 << QByteArray();
    // Only three bytes come before the descriptor, so a length of 4 would start the signature
    // before the file does.
    QTest::addRow("length past the start")
        << QByteArray("SIG" + descriptor(4) + kMarker) << false << QByteArray() << QByteArray();
    // The largest 32-bit length is far beyond the file's size, and this row expects rejection.
    QTest::addRow("huge length") << QByteArray("SIG" + descriptor(0xFFFFFFFFu) + kMarker) << false << QByteArray()
                                 << QByteArray();
    // Every valid row uses id type 2. This row passes 1 and expects the layout to be rejected.
    QTest::addRow("not a CMS id type") << QByteArray("payloadSIG" + descriptor(3, 1) + kMarker) << false << QByteArray()
                                       << QByteArray();
    // Byte 3 is zero in every accepted descriptor. Setting it to 5 must be enough to make the
    // layout invalid.
    QByteArray named = descriptor(3);
    named[3] = 5;
    QTest::addRow("signer name length set")
        << QByteArray("payloadSIG" + named + kMarker) << false << QByteArray() << QByteArray();
}

void TestAppendedSignature::testLayout()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, signature);

    const AppendedSignature appended(
        reinterpret_cast<const unsigned char*>(file.constData()), static_cast<std::size_t>(file.size()));
    // Content and signature are compared only for valid rows, because the invalid rows carry no
    // expected bytes.
    QCOMPARE(appended.isValid(), valid);
    if (valid) {
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(appended.content()), static_cast<int>(appended.contentSize())),
            content);
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(appended.signature()), static_cast<int>(appended.signatureSize())),
            signature);
    }
}

QTEST_APPLESS_MAIN(TestAppendedSignature)
#include "TestAppendedSignature.moc"
