// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cstring>

#include <QtTest>

#include "webcontrol/ComObject.h"
#include "webcontrol/InternetSession.h"

namespace
{
class NamedFactory : public ComObject<NamedFactory, IClassFactory>
{
public:
    IUnknown* interfaceFor(REFIID riid)
    {
        return riid == IID_IUnknown || riid == IID_IClassFactory ? this : nullptr;
    }
    HRESULT CreateInstance(IUnknown*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT LockServer(BOOL) override
    {
        return E_NOTIMPL;
    }
    /** The count of references after one more and one less. */
    ULONG references()
    {
        AddRef();
        return Release();
    }
};
} // namespace

class TestInternetSession : public QObject
{
    Q_OBJECT

private slots:
    // This slot is declared first because QtTest runs slots in declaration order, and the user
    // agent set by later slots stays in the one session for the rest of the run.
    void testDefaultUserAgentNamesEngine();
    void testSessionIsOneObject();
    void testLastRegistrationServesScheme();
    void testUnregisterDropsReference();
    void testRegisterRefusesMissingArguments();
    void testUserAgentRoundTrip();
    void testUserAgentIntoShortBuffer();
    void testProxyOption_data();
    void testProxyOption();
    void testUnknownOptionRefused();
};

// Each call hands out the same session object with one more reference. The three releases balance
// the two gets and the QueryInterface. A nonzero first argument is refused with E_INVALIDARG and
// the out pointer is cleared.
void TestInternetSession::testSessionIsOneObject()
{
    IInternetSession* first = nullptr;
    IInternetSession* second = nullptr;
    QCOMPARE(CoInternetGetSession(0, &first, 0), S_OK);
    QCOMPARE(CoInternetGetSession(0, &second, 0), S_OK);
    QCOMPARE(first, second);
    void* same = nullptr;
    QCOMPARE(first->QueryInterface(IID_IInternetSession, &same), S_OK);
    QCOMPARE(same, static_cast<void*>(first));
    // First of three releases, matching the two CoInternetGetSession calls and the QueryInterface.
    first->Release();
    first->Release();
    second->Release();
    // The pointer still holds the released session, so checking it for null afterwards shows that
    // a refused call overwrites it.
    QCOMPARE(CoInternetGetSession(1, &first, 0), E_INVALIDARG);
    QCOMPARE(first, nullptr);
}

// Registrations under one scheme stack up: a lookup returns the newest, scheme names match
// regardless of case, and unregistering the newest exposes the one beneath it.
void TestInternetSession::testLastRegistrationServesScheme()
{
    IInternetSession* session = nullptr;
    QCOMPARE(CoInternetGetSession(0, &session, 0), S_OK);
    NamedFactory* older = NamedFactory::create(nullptr);
    NamedFactory* newer = NamedFactory::create(nullptr);
    QCOMPARE(session->RegisterNameSpace(older, CLSID_NULL, L"tav-one", 0, nullptr, 0), S_OK);
    QCOMPARE(session->RegisterNameSpace(newer, CLSID_NULL, L"tav-one", 0, nullptr, 0), S_OK);
    // The count of 2 is one reference from create and one kept by the session for the
    // registration.
    QCOMPARE(newer->references(), ULONG(2));

    // The returned factory carries a reference of its own, which the caller must release, as the
    // following Release does.
    IClassFactory* found = InternetSession::instance().nameSpaceFactory(L"TAV-One");
    QCOMPARE(found, static_cast<IClassFactory*>(newer));
    found->Release();
    QCOMPARE(InternetSession::instance().nameSpaceFactory(L"tav-other"), nullptr);

    QCOMPARE(session->UnregisterNameSpace(newer, L"tav-one"), S_OK);
    found = InternetSession::instance().nameSpaceFactory(L"tav-one");
    QCOMPARE(found, static_cast<IClassFactory*>(older));
    found->Release();
    QCOMPARE(session->UnregisterNameSpace(older, L"tav-one"), S_OK);
    // Both registrations are gone at this point, so these releases drop the last references taken
    // by create.
    older->Release();
    newer->Release();
    session->Release();
}

// Unregistering gives back the session's reference (2 becomes 1). A second unregister of the same
// pair finds nothing and returns E_INVALIDARG. The final Release reaching 0 shows nothing else
// still holds the factory.
void TestInternetSession::testUnregisterDropsReference()
{
    InternetSession& session = InternetSession::instance();
    NamedFactory* factory = NamedFactory::create(nullptr);
    QCOMPARE(session.RegisterNameSpace(factory, CLSID_NULL, L"tav-two", 0, nullptr, 0), S_OK);
    QCOMPARE(factory->references(), ULONG(2));
    QCOMPARE(session.UnregisterNameSpace(factory, L"tav-two"), S_OK);
    QCOMPARE(factory->references(), ULONG(1));
    QCOMPARE(session.UnregisterNameSpace(factory, L"tav-two"), E_INVALIDARG);
    QCOMPARE(factory->Release(), ULONG(0));
}

// A null factory, a null scheme and an empty scheme are each refused. The final count of 0 shows
// that none of the refused calls kept a reference.
void TestInternetSession::testRegisterRefusesMissingArguments()
{
    InternetSession& session = InternetSession::instance();
    NamedFactory* factory = NamedFactory::create(nullptr);
    QCOMPARE(session.RegisterNameSpace(nullptr, CLSID_NULL, L"tav-three", 0, nullptr, 0), E_INVALIDARG);
    QCOMPARE(session.RegisterNameSpace(factory, CLSID_NULL, nullptr, 0, nullptr, 0), E_INVALIDARG);
    QCOMPARE(session.RegisterNameSpace(factory, CLSID_NULL, L"", 0, nullptr, 0), E_INVALIDARG);
    QCOMPARE(factory->Release(), ULONG(0));
}

void TestInternetSession::testUserAgentRoundTrip()
{
    const char userAgent[] = "TestAgent/1.0 (ignored after the length)";
    // The length 13 covers exactly "TestAgent/1.0"; the text after it is not stored.
    QCOMPARE(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, const_cast<char*>(userAgent), 13, 0), S_OK);
    char buffer[1000] = {};
    DWORD length = 0;
    QCOMPARE(UrlMkGetSessionOption(URLMON_OPTION_USERAGENT, buffer, sizeof buffer, &length, 0), S_OK);
    QCOMPARE(QByteArray(buffer), QByteArray("TestAgent/1.0"));
    // The reported length counts the terminating zero: 13 characters plus 1 gives 14.
    QCOMPARE(length, DWORD(14));
}

// Seven characters plus the terminator need 8 bytes, more than the 4 offered. The call fails with
// E_OUTOFMEMORY, reports the 8 needed and leaves the buffer untouched.
void TestInternetSession::testUserAgentIntoShortBuffer()
{
    char userAgent[] = "Short/2";
    QCOMPARE(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, userAgent, 7, 0), S_OK);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    DWORD length = 0;
    QCOMPARE(UrlMkGetSessionOption(URLMON_OPTION_USERAGENT, buffer, sizeof buffer, &length, 0), E_OUTOFMEMORY);
    QCOMPARE(length, DWORD(8));
    QCOMPARE(std::memcmp(buffer, "xxxx", 4), 0);
}

void TestInternetSession::testDefaultUserAgentNamesEngine()
{
    // First of the slots: no other has set a user agent yet.
    char buffer[1000] = {};
    DWORD length = 0;
    QCOMPARE(UrlMkGetSessionOption(URLMON_OPTION_USERAGENT, buffer, sizeof buffer, &length, 0), S_OK);
    const QByteArray userAgent(buffer);
    QVERIFY2(userAgent.startsWith("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/"), userAgent.constData());
    // As in the other reads, the length includes the terminating zero.
    QCOMPARE(length, DWORD(userAgent.size() + 1));
}

// Each row gives the access type and server passed in, the expected result, and what the session
// holds afterwards. Refused rows expect the direct setting that testProxyOption puts in place
// before each attempt.
void TestInternetSession::testProxyOption_data()
{
    QTest::addColumn<DWORD>("accessType");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<HRESULT>("result");
    QTest::addColumn<DWORD>("storedType");
    QTest::addColumn<QByteArray>("storedServer");
    QTest::addRow("direct") << INTERNET_OPEN_TYPE_DIRECT << QByteArray() << S_OK << INTERNET_OPEN_TYPE_DIRECT
                            << QByteArray();
    QTest::addRow("system's settings") << INTERNET_OPEN_TYPE_PRECONFIG << QByteArray() << S_OK
                                       << INTERNET_OPEN_TYPE_PRECONFIG << QByteArray();
    QTest::addRow("named server") << INTERNET_OPEN_TYPE_PROXY << QByteArray("proxy.test:3128") << S_OK
                                  << INTERNET_OPEN_TYPE_PROXY << QByteArray("proxy.test:3128");
    QTest::addRow("proxy without server")
        << INTERNET_OPEN_TYPE_PROXY << QByteArray() << E_INVALIDARG << INTERNET_OPEN_TYPE_DIRECT << QByteArray();
    QTest::addRow("unknown access type") << DWORD(7) << QByteArray() << E_INVALIDARG << INTERNET_OPEN_TYPE_DIRECT
                                         << QByteArray();
}

void TestInternetSession::testProxyOption()
{
    QFETCH(DWORD, accessType);
    QFETCH(QByteArray, server);
    // Resetting to direct first lets a refused row show that the stored proxy stayed unchanged.
    InternetSession::instance().setProxy({INTERNET_OPEN_TYPE_DIRECT, {}});
    // An empty server is passed as a null pointer, as in the "proxy without server" row; the
    // bypass list is always null.
    INTERNET_PROXY_INFO info {accessType, server.isEmpty() ? nullptr : server.constData(), nullptr};
    QTEST(UrlMkSetSessionOption(INTERNET_OPTION_PROXY, &info, sizeof info, 0), "result");
    const InternetSession::Proxy proxy = InternetSession::instance().proxy();
    QTEST(proxy.accessType, "storedType");
    QTEST(QByteArray::fromStdString(proxy.server), "storedServer");
}

void TestInternetSession::testUnknownOptionRefused()
{
    DWORD value = 0;
    DWORD length = 0;
    QCOMPARE(UrlMkSetSessionOption(12345, &value, sizeof value, 0), E_INVALIDARG);
    // Reading the proxy back through UrlMkGetSessionOption is refused, so testProxyOption reads it
    // through proxy() instead.
    QCOMPARE(UrlMkGetSessionOption(INTERNET_OPTION_PROXY, &value, sizeof value, &length, 0), E_INVALIDARG);
}

// No application object is created; nothing in these slots needs an event loop.
QTEST_APPLESS_MAIN(TestInternetSession)
#include "TestInternetSession.moc"
