// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "cefview/EntryImpl.h"
#include "cefview/RequestImpl.h"
#include "engine/CefRequest.h"
#include "wba/PostData.h"

/** Requests and their bodies as the host makes and reads them. */
class TestRequestImpl : public QObject
{
    Q_OBJECT

private slots:
    void testRequestWithoutBodyHasNone();
    void testSetPostDataKeepsThatBody();
    void testSetBytesTwiceKeepsSecondBlock();
    void testFirstElementNotBytesCountsAsEmpty();
    void testForeignBodyIsIgnored();
    void testBodyOfEngineRequestIsWrappedOnce();
    void testHeaderIsFoundWhateverItsCase_data();
    void testHeaderIsFoundWhateverItsCase();

private:
    // Serves as the factory for requests and bodies. These tests never call Initialize on it.
    WBA::EntryImpl m_entry;
};

namespace
{

/** A body of another implementation. */
class ForeignPostData : public WBA::PostData
{
public:
    // A PostData that is not cefview's own type. It claims 3 bytes, so an accepted foreign body
    // would stand out.
    void SetBytes(const void*, std::size_t) override
    {
    }
    std::size_t GetBytesCount() override
    {
        return 3;
    }
    std::size_t GetBytes(std::size_t, void*) override
    {
        return 3;
    }
};

// Sizes the buffer from GetBytesCount, then shrinks it to the number of bytes GetBytes reports it
// copied.
QByteArray bytesOf(const std::shared_ptr<WBA::PostData>& body)
{
    QByteArray bytes(static_cast<int>(body->GetBytesCount()), '\0');
    bytes.resize(static_cast<int>(body->GetBytes(static_cast<std::size_t>(bytes.size()), bytes.data())));
    return bytes;
}

} // namespace

void TestRequestImpl::testRequestWithoutBodyHasNone()
{
    const auto request = m_entry.CreateRequest();
    QVERIFY(request);
    // Asking twice confirms that reading does not create a body.
    QVERIFY(!request->GetPostData());
    QVERIFY(!request->GetPostData());
    request->SetMethod(L"PUT");
    request->SetUrl(L"https://api/items");
    QCOMPARE(request->GetMethod(), std::wstring(L"PUT"));
    QCOMPARE(request->GetUrl(), std::wstring(L"https://api/items"));
}

void TestRequestImpl::testSetPostDataKeepsThatBody()
{
    const auto request = m_entry.CreateRequest();
    const auto body = m_entry.CreatePostData();
    body->SetBytes("{\"a\":1}", 7);
    request->SetPostData(body);
    // The same body object is returned on each read. The engine request underneath holds exactly
    // one element.
    QCOMPARE(request->GetPostData(), body);
    QCOMPARE(request->GetPostData(), body);
    const auto engineRequest = std::dynamic_pointer_cast<WBA::RequestImpl>(request)->request();
    QCOMPARE(engineRequest->GetPostData()->GetElementCount(), std::size_t(1));
}

void TestRequestImpl::testSetBytesTwiceKeepsSecondBlock()
{
    const auto body = m_entry.CreatePostData();
    // The second SetBytes replaces the first block, so the count is 6, not 17.
    body->SetBytes("first block", 11);
    body->SetBytes("second", 6);
    QCOMPARE(body->GetBytesCount(), std::size_t(6));
    QCOMPARE(bytesOf(body), QByteArray("second"));
    char small[3] = {};
    // A 3-byte buffer gets the first 3 bytes, "sec", and the call reports 3.
    QCOMPARE(body->GetBytes(sizeof small, small), sizeof small);
    QCOMPARE(QByteArray(small, 3), QByteArray("sec"));
}

void TestRequestImpl::testFirstElementNotBytesCountsAsEmpty()
{
    CefRefPtr<CefPostData> engineBody = CefPostData::Create();
    CefRefPtr<CefPostDataElement> file = CefPostDataElement::Create();
    // The only element is a file, not bytes. The body is still wrapped, but its count and reads
    // are 0.
    file->SetToFile(L"/tmp/upload");
    engineBody->AddElement(file);
    CefRefPtr<CefRequest> engineRequest = CefRequest::Create();
    engineRequest->SetPostData(engineBody);
    WBA::RequestImpl request(engineRequest);
    const auto body = request.GetPostData();
    QVERIFY(body);
    QCOMPARE(body->GetBytesCount(), std::size_t(0));
    char buffer[4] = {};
    QCOMPARE(body->GetBytes(sizeof buffer, buffer), std::size_t(0));
}

void TestRequestImpl::testForeignBodyIsIgnored()
{
    const auto request = m_entry.CreateRequest();
    // A body of another type is not taken, so the request is left with no body.
    request->SetPostData(std::make_shared<ForeignPostData>());
    QVERIFY(!request->GetPostData());
}

void TestRequestImpl::testBodyOfEngineRequestIsWrappedOnce()
{
    CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
    element->SetToBytes(4, "data");
    CefRefPtr<CefPostData> engineBody = CefPostData::Create();
    engineBody->AddElement(element);
    CefRefPtr<CefRequest> engineRequest = CefRequest::Create();
    engineRequest->SetPostData(engineBody);
    // The engine request already has a body. It is wrapped on the first GetPostData, and the same
    // wrapper comes back on the next call.
    WBA::RequestImpl request(engineRequest);
    const auto body = request.GetPostData();
    QCOMPARE(request.GetPostData(), body);
    QCOMPARE(bytesOf(body), QByteArray("data"));
}

void TestRequestImpl::testHeaderIsFoundWhateverItsCase_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("value");
    // Header names match regardless of case. "Origins" must not match "Origin", and a header that
    // is absent gives an empty string.
    QTest::addRow("as sent") << QStringLiteral("Origin") << QStringLiteral("https://local_ui");
    QTest::addRow("lower case") << QStringLiteral("origin") << QStringLiteral("https://local_ui");
    QTest::addRow("upper case") << QStringLiteral("CONTENT-TYPE") << QStringLiteral("text/plain");
    QTest::addRow("absent") << QStringLiteral("Referer") << QString();
    QTest::addRow("a longer name") << QStringLiteral("Origins") << QString();
}

void TestRequestImpl::testHeaderIsFoundWhateverItsCase()
{
    QFETCH(QString, asked);
    QFETCH(QString, value);
    CefRefPtr<CefRequest> engine = CefRequest::Create();
    CefRequest::HeaderMap headers;
    headers.emplace(L"Origin", L"https://local_ui");
    headers.emplace(L"Content-Type", L"text/plain");
    engine->SetHeaderMap(headers);
    WBA::RequestImpl request(engine);
    // Each row asks the same two-header request for one name.
    QCOMPARE(QString::fromStdWString(request.GetHeader(asked.toStdWString())), value);
}

QTEST_APPLESS_MAIN(TestRequestImpl)
#include "TestRequestImpl.moc"
