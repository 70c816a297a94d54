// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "cefview/EntryImpl.h"
#include "wba/Url.h"

/** URLs the host takes apart and puts together. */
class TestUrlImpl : public QObject
{
    Q_OBJECT

private slots:
    void testParts_data();
    void testParts();
    void testTextThatDoesNotParseGivesNull_data();
    void testTextThatDoesNotParseGivesNull();
    void testEmptyTextGivesInvalidEmptyUrl();
    void testSpecComposedFromChangedParts();
    void testSpecWithoutHostIsParsedText();

private:
    WBA::EntryImpl m_entry;
};

void TestUrlImpl::testParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    // The query comes back without its "?", and the path keeps its leading "/".
    QTest::addRow("api call") << "https://api/rpc/get-items?x=1&y=2"
                              << "https"
                              << "api"
                              << "/rpc/get-items"
                              << "x=1&y=2";
    // A URL with only a host gets the path "/" and an empty query.
    QTest::addRow("host only") << "https://local_ui"
                               << "https"
                               << "local_ui"
                               << "/"
                               << "";
    // The port is not part of the host, so "app:8080" yields the host "app".
    QTest::addRow("custom scheme with port") << "tavapp://app:8080/index.html"
                                             << "tavapp"
                                             << "app"
                                             << "/index.html"
                                             << "";
}

void TestUrlImpl::testParts()
{
    QFETCH(QString, text);
    // CreateUrl returns null for text that does not parse, so each row here must give a non-null
    // URL that is valid.
    const auto url = m_entry.CreateUrl(text.toStdWString());
    QVERIFY(url);
    QVERIFY(url->IsValid());
    QFETCH(QString, scheme);
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QCOMPARE(QString::fromStdWString(url->GetScheme()), scheme);
    QCOMPARE(QString::fromStdWString(url->GetHost()), host);
    QCOMPARE(QString::fromStdWString(url->GetPath()), path);
    QCOMPARE(QString::fromStdWString(url->GetQuery()), query);
}

void TestUrlImpl::testTextThatDoesNotParseGivesNull_data()
{
    QTest::addColumn<QString>("text");
    // A path with no scheme, a port beyond the valid range and a space in the host each make
    // CreateUrl return null.
    QTest::addRow("relative") << "/only/a/path";
    QTest::addRow("bad port") << "https://api:99999999/x";
    QTest::addRow("space in host") << "https://a b/";
}

void TestUrlImpl::testTextThatDoesNotParseGivesNull()
{
    QFETCH(QString, text);
    QVERIFY(!m_entry.CreateUrl(text.toStdWString()));
}

void TestUrlImpl::testEmptyTextGivesInvalidEmptyUrl()
{
    // Empty text gives a non-null URL that is not valid, with an empty spec, rather than null.
    const auto url = m_entry.CreateUrl(std::wstring());
    QVERIFY(url);
    QVERIFY(!url->IsValid());
    QCOMPARE(url->GetSpec(), std::wstring());
}

void TestUrlImpl::testSpecComposedFromChangedParts()
{
    const auto url = m_entry.CreateUrl(L"https://api/echo?a=1");
    url->SetHost(L"local_ui");
    url->SetPath(L"/files/index.html");
    url->SetQuery(L"v=2");
    // The spec is rebuilt from the changed parts, and the old query a=1 is replaced rather than
    // merged.
    QCOMPARE(url->GetSpec(), std::wstring(L"https://local_ui/files/index.html?v=2"));

    // An empty URL can be filled part by part; with no query set, the spec has no "?".
    const auto empty = m_entry.CreateUrl(std::wstring());
    empty->SetScheme(L"https");
    empty->SetHost(L"api");
    empty->SetPath(L"/ping");
    QCOMPARE(empty->GetSpec(), std::wstring(L"https://api/ping"));
}

void TestUrlImpl::testSpecWithoutHostIsParsedText()
{
    // For a URL without a host, the spec is the text as it was parsed.
    const auto url = m_entry.CreateUrl(L"about:blank");
    QVERIFY(url);
    QVERIFY(url->IsValid());
    QCOMPARE(url->GetSpec(), std::wstring(L"about:blank"));
}

QTEST_APPLESS_MAIN(TestUrlImpl)
#include "TestUrlImpl.moc"
