// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "ieview/protocol/kesWbaUrlImpl.h"

class TestkesWbaUrlImpl : public QObject
{
    Q_OBJECT

private slots:
    void testParts_data();
    void testParts();
    void testSetters();
    void testSetQuery_data();
    void testSetQuery();
    void testLongerTextGetsItsOwnBuffer();
    void testTextThatDoesNotParse();
};

// Each row gives the input text, whether it parses, and what every getter must return. Parts that
// do not parse come back as empty strings, not as stale or partial text.
void TestkesWbaUrlImpl::testParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("spec");
    QTest::addRow("local UI file") << "https://local_ui/index.html" << true << "https"
                                   << "local_ui"
                                   << "/index.html"
                                   << ""
                                   << "https://local_ui/index.html";
    // The fragment is not split off. GetQuery returns everything after the '?', so "#f" stays part
    // of the query and the spec gives back the input unchanged.
    QTest::addRow("query and fragment") << "https://api/rpc/x?a=1#f" << true << "https"
                                        << "api"
                                        << "/rpc/x"
                                        << "a=1#f"
                                        << "https://api/rpc/x?a=1#f";
    // The host excludes the ":8080" port, yet the spec still writes it out. The port is kept apart
    // from the host and put back when the spec is composed.
    QTest::addRow("port kept") << "http://127.0.0.1:8080/p" << true << "http"
                               << "127.0.0.1"
                               << "/p"
                               << ""
                               << "http://127.0.0.1:8080/p";
    // Text with no scheme separator does not parse. The URL is invalid and every getter, the spec
    // included, reads empty.
    QTest::addRow("a single word") << "word" << false << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "";
    QTest::addRow("empty") << "" << false << ""
                           << ""
                           << ""
                           << ""
                           << "";
}

void TestkesWbaUrlImpl::testParts()
{
    QFETCH(QString, text);
    kesWbaUrlImpl url(text.toStdWString());
    QTEST(url.IsValid(), "valid");
    QTEST(QString::fromStdWString(url.GetScheme()), "scheme");
    QTEST(QString::fromStdWString(url.GetHost()), "host");
    QTEST(QString::fromStdWString(url.GetPath()), "path");
    QTEST(QString::fromStdWString(url.GetQuery()), "query");
    QTEST(QString::fromStdWString(url.GetSpec()), "spec");
}

void TestkesWbaUrlImpl::testSetters()
{
    // Built unchanged, this URL's spec omits the https port. Once the scheme becomes http, the
    // port recorded at parse time shows up explicitly as ":443".
    kesWbaUrlImpl url(L"https://local_ui/index.html");
    url.SetScheme(L"http");
    url.SetHost(L"api");
    url.SetPath(L"/rpc/get-settings");
    QCOMPARE(url.GetScheme(), std::wstring(L"http"));
    QCOMPARE(url.GetHost(), std::wstring(L"api"));
    QCOMPARE(url.GetPath(), std::wstring(L"/rpc/get-settings"));
    // The cracked https port stays with the URL.
    QCOMPARE(url.GetSpec(), std::wstring(L"http://api:443/rpc/get-settings"));
}

// SetQuery strips one leading '?', so "?b=2" reads back as "b=2". An empty query drops the '?'
// from the composed spec entirely.
void TestkesWbaUrlImpl::testSetQuery_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("spec");
    QTest::addRow("without question mark") << "a=1"
                                           << "a=1"
                                           << "https://api/rpc?a=1";
    QTest::addRow("with question mark") << "?b=2"
                                        << "b=2"
                                        << "https://api/rpc?b=2";
    QTest::addRow("empty") << ""
                           << ""
                           << "https://api/rpc";
}

void TestkesWbaUrlImpl::testSetQuery()
{
    QFETCH(QString, query);
    // The starting URL already has a query, so every row also checks that SetQuery replaces
    // "old=0" rather than appending to it.
    kesWbaUrlImpl url(L"https://api/rpc?old=0");
    url.SetQuery(query.toStdWString());
    QTEST(QString::fromStdWString(url.GetQuery()), "read");
    QTEST(QString::fromStdWString(url.GetSpec()), "spec");
}

// A 20001-character path is stored and read back whole. Only composing the full spec fails, and it
// yields an empty string.
void TestkesWbaUrlImpl::testLongerTextGetsItsOwnBuffer()
{
    kesWbaUrlImpl url(L"https://api/x");
    const std::wstring longPath = L"/" + std::wstring(20000, L'p');
    url.SetPath(longPath);
    QCOMPARE(url.GetPath(), longPath);
    // Composing it needs more than the spec buffer holds.
    QCOMPARE(url.GetSpec(), std::wstring());
    // The failed composition does not stick: a short path composes normally again.
    url.SetPath(L"/short");
    QCOMPARE(url.GetSpec(), std::wstring(L"https://api/short"));
}

void TestkesWbaUrlImpl::testTextThatDoesNotParse()
{
    // Longer than a part's buffer: the parse fails and leaves nothing behind.
    kesWbaUrlImpl url(L"https://api/" + std::wstring(10001, L'x'));
    QVERIFY(!url.IsValid());
    QCOMPARE(url.GetPath(), std::wstring());
    // After a failed parse, the setters alone still build a complete, composable URL.
    url.SetScheme(L"https");
    url.SetHost(L"local_ui");
    url.SetPath(L"/index.html");
    QCOMPARE(url.GetSpec(), std::wstring(L"https://local_ui/index.html"));
}

// Runs the slots without creating an application object, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestkesWbaUrlImpl)
#include "TestkesWbaUrlImpl.moc"
