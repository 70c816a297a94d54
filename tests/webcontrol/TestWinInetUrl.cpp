// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <string>

#include <QtTest>

#include "webcontrol/WinInetUrl.h"

namespace
{
constexpr DWORD kPartSize = 64;

/** Components with a buffer of kPartSize characters for every text part. */
struct ComponentBuffers
{
    ComponentBuffers()
    {
        components.dwStructSize = sizeof components;
        components.lpszScheme = scheme;
        components.lpszHostName = host;
        components.lpszUserName = user;
        components.lpszPassword = password;
        components.lpszUrlPath = path;
        components.lpszExtraInfo = extra;
        components.dwSchemeLength = components.dwHostNameLength = components.dwUserNameLength
            = components.dwPasswordLength = components.dwUrlPathLength = components.dwExtraInfoLength = kPartSize;
    }
    URL_COMPONENTSW components {};
    wchar_t scheme[kPartSize] {};
    wchar_t host[kPartSize] {};
    wchar_t user[kPartSize] {};
    wchar_t password[kPartSize] {};
    wchar_t path[kPartSize] {};
    wchar_t extra[kPartSize] {};
};

QString q(const wchar_t* text)
{
    return QString::fromWCharArray(text);
}

QString q(const wchar_t* text, DWORD length)
{
    return QString::fromWCharArray(text, int(length));
}
} // namespace

class TestWinInetUrl : public QObject
{
    Q_OBJECT

private slots:
    void testCrack_data();
    void testCrack();
    void testCrackRefuses_data();
    void testCrackRefuses();
    void testCrackIntoShortBuffer();
    void testCrackPointsIntoText();
    void testCrackOfGivenLength();
    void testCreate_data();
    void testCreate();
    void testCreateIntoShortBuffer();
    void testCreateOfCrackedUrl();
};

void TestWinInetUrl::testCrack_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("schemeId");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extra");
    QTest::addRow("local UI file") << "https://local_ui/index.html"
                                   << "https" << int(INTERNET_SCHEME_HTTPS) << "local_ui" << 443 << ""
                                   << ""
                                   << "/index.html"
                                   << "";
    QTest::addRow("query and fragment are extra") << "https://api/rpc/get-settings?a=1&b=2#top"
                                                  << "https" << int(INTERNET_SCHEME_HTTPS) << "api" << 443 << ""
                                                  << ""
                                                  << "/rpc/get-settings"
                                                  << "?a=1&b=2#top";
    QTest::addRow("credentials and port") << "http://ann:secret@example.test:8080/a/b"
                                          << "http" << int(INTERNET_SCHEME_HTTP) << "example.test" << 8080 << "ann"
                                          << "secret"
                                          << "/a/b"
                                          << "";
    QTest::addRow("fragment without path") << "https://host#frag"
                                           << "https" << int(INTERNET_SCHEME_HTTPS) << "host" << 443 << ""
                                           << ""
                                           << ""
                                           << "#frag";
    QTest::addRow("unknown scheme") << "tav-res://pack/img.png"
                                    << "tav-res" << int(INTERNET_SCHEME_UNKNOWN) << "pack" << 0 << ""
                                    << ""
                                    << "/img.png"
                                    << "";
    QTest::addRow("no authority") << "about:blank"
                                  << "about" << int(INTERNET_SCHEME_UNKNOWN) << "" << 0 << ""
                                  << ""
                                  << "blank"
                                  << "";
    QTest::addRow("bracketed address") << "http://[::1]:81/x"
                                       << "http" << int(INTERNET_SCHEME_HTTP) << "[::1]" << 81 << ""
                                       << ""
                                       << "/x"
                                       << "";
}

void TestWinInetUrl::testCrack()
{
    QFETCH(QString, url);
    ComponentBuffers buffers;
    const std::wstring text = url.toStdWString();
    QVERIFY(InternetCrackUrlW(text.c_str(), 0, 0, &buffers.components));
    const URL_COMPONENTSW& c = buffers.components;
    QTEST(q(c.lpszScheme), "scheme");
    QCOMPARE(c.dwSchemeLength, DWORD(q(c.lpszScheme).size()));
    QTEST(int(c.nScheme), "schemeId");
    QTEST(q(c.lpszHostName), "host");
    QTEST(int(c.nPort), "port");
    QTEST(q(c.lpszUserName), "user");
    QTEST(q(c.lpszPassword), "password");
    QTEST(q(c.lpszUrlPath), "path");
    QCOMPARE(c.dwUrlPathLength, DWORD(q(c.lpszUrlPath).size()));
    QTEST(q(c.lpszExtraInfo), "extra");
}

void TestWinInetUrl::testCrackRefuses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<DWORD>("error");
    QTest::addRow("a single word") << "word" << ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    QTest::addRow("empty") << "" << ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    QTest::addRow("no scheme before the colon") << "://host/" << ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    QTest::addRow("blank in scheme") << "ht tp://host/" << ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    QTest::addRow("port too large") << "https://host:70000/" << ERROR_INTERNET_INVALID_URL;
    QTest::addRow("port not a number") << "https://host:8a/" << ERROR_INTERNET_INVALID_URL;
    QTest::addRow("https without host") << "https:///index.html" << ERROR_INTERNET_INVALID_URL;
}

void TestWinInetUrl::testCrackRefuses()
{
    QFETCH(QString, url);
    ComponentBuffers buffers;
    const std::wstring text = url.toStdWString();
    SetLastError(ERROR_SUCCESS);
    QVERIFY(!InternetCrackUrlW(text.c_str(), 0, 0, &buffers.components));
    QTEST(GetLastError(), "error");
}

void TestWinInetUrl::testCrackIntoShortBuffer()
{
    ComponentBuffers buffers;
    buffers.components.dwHostNameLength = 8; // "local_ui" needs 9 with its terminator
    QVERIFY(!InternetCrackUrlW(L"https://local_ui/index.html", 0, 0, &buffers.components));
    QCOMPARE(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    QCOMPARE(buffers.components.dwHostNameLength, DWORD(9));

    buffers.components.dwHostNameLength = 9;
    QVERIFY(InternetCrackUrlW(L"https://local_ui/index.html", 0, 0, &buffers.components));
    QCOMPARE(q(buffers.host), QString("local_ui"));
    QCOMPARE(buffers.components.dwHostNameLength, DWORD(8));
}

void TestWinInetUrl::testCrackPointsIntoText()
{
    const wchar_t* url = L"https://api/rpc?x=1";
    URL_COMPONENTSW components {};
    components.dwStructSize = sizeof components;
    components.dwHostNameLength = 1;
    components.dwExtraInfoLength = 1;
    // The path is not asked for.
    QVERIFY(InternetCrackUrlW(url, 0, 0, &components));
    QCOMPARE(components.lpszHostName, url + 8);
    QCOMPARE(q(components.lpszHostName, components.dwHostNameLength), QString("api"));
    QCOMPARE(q(components.lpszExtraInfo, components.dwExtraInfoLength), QString("?x=1"));
    QCOMPARE(components.lpszUrlPath, nullptr);
    QCOMPARE(components.dwUrlPathLength, DWORD(0));
}

void TestWinInetUrl::testCrackOfGivenLength()
{
    ComponentBuffers buffers;
    // Only the first 15 characters count: the query is not part of the text.
    QVERIFY(InternetCrackUrlW(L"https://api/rpc?x=1", 15, 0, &buffers.components));
    QCOMPARE(q(buffers.path), QString("/rpc"));
    QCOMPARE(q(buffers.extra), QString());
}

void TestWinInetUrl::testCreate_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("schemeId");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("url");
    QTest::addRow("default port left out") << "https" << 0 << "api" << 443 << ""
                                           << "/rpc"
                                           << "?a=1"
                                           << "https://api/rpc?a=1";
    QTest::addRow("other port kept") << "http" << 0 << "127.0.0.1" << 8080 << ""
                                     << "/x"
                                     << ""
                                     << "http://127.0.0.1:8080/x";
    QTest::addRow("scheme by number") << "" << int(INTERNET_SCHEME_HTTPS) << "local_ui" << 0 << ""
                                      << "/index.html"
                                      << ""
                                      << "https://local_ui/index.html";
    QTest::addRow("user name") << "ftp" << 0 << "files.test" << 21 << "ann"
                               << "/pub"
                               << ""
                               << "ftp://ann@files.test/pub";
    QTest::addRow("path without slash") << "https" << 0 << "api" << 0 << ""
                                        << "rpc"
                                        << ""
                                        << "https://api/rpc";
    QTest::addRow("no host") << "about" << 0 << "" << 0 << ""
                             << "blank"
                             << ""
                             << "about:blank";
}

void TestWinInetUrl::testCreate()
{
    QFETCH(QString, scheme);
    QFETCH(int, schemeId);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, path);
    QFETCH(QString, extra);
    std::wstring schemeText = scheme.toStdWString();
    std::wstring hostText = host.toStdWString();
    std::wstring userText = user.toStdWString();
    std::wstring pathText = path.toStdWString();
    std::wstring extraText = extra.toStdWString();
    URL_COMPONENTSW components {};
    components.dwStructSize = sizeof components;
    components.lpszScheme = scheme.isEmpty() ? nullptr : schemeText.data();
    components.nScheme = INTERNET_SCHEME(schemeId);
    components.lpszHostName = hostText.data();
    components.nPort = INTERNET_PORT(port);
    components.lpszUserName = userText.data();
    components.lpszUrlPath = pathText.data();
    components.lpszExtraInfo = extraText.data();
    wchar_t url[kPartSize] {};
    DWORD length = kPartSize;
    QVERIFY(InternetCreateUrlW(&components, 0, url, &length));
    QTEST(q(url), "url");
    QCOMPARE(length, DWORD(q(url).size()));
}

void TestWinInetUrl::testCreateIntoShortBuffer()
{
    URL_COMPONENTSW components {};
    components.dwStructSize = sizeof components;
    wchar_t scheme[] = L"https";
    wchar_t host[] = L"api";
    components.lpszScheme = scheme;
    components.lpszHostName = host;
    wchar_t url[12] = L"unchange";
    DWORD length = 9; // "https://api" needs 12 characters with its terminator
    QVERIFY(!InternetCreateUrlW(&components, 0, url, &length));
    QCOMPARE(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    QCOMPARE(length, DWORD(12 * sizeof(wchar_t)));
    QCOMPARE(q(url), QString("unchange"));
    length = 12;
    QVERIFY(InternetCreateUrlW(&components, 0, url, &length));
    QCOMPARE(q(url), QString("https://api"));
}

void TestWinInetUrl::testCreateOfCrackedUrl()
{
    ComponentBuffers buffers;
    QVERIFY(InternetCrackUrlW(L"http://ann:pw@host.test:81/p/q?x=1#f", 0, 0, &buffers.components));
    wchar_t url[kPartSize] {};
    DWORD length = kPartSize;
    QVERIFY(InternetCreateUrlW(&buffers.components, 0, url, &length));
    QCOMPARE(q(url), QString("http://ann:pw@host.test:81/p/q?x=1#f"));
}

QTEST_APPLESS_MAIN(TestWinInetUrl)
#include "TestWinInetUrl.moc"
