// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "ieview/host/kesWebBrowserContainerSite.h"
#include "webcontrol/IDispatch.h"

// Checks the container site in two roles: as an IServiceProvider that hands out an internet
// security manager, and as that security manager.
class TestkesWebBrowserContainerSite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testEveryUrlIsTrusted_data();
    void testEveryUrlIsTrusted();
    void testSecurityManagerIsTheOnlyService();
    void testEverythingElseIsLeftToTheControl();

private:
    kesWebBrowserContainerSite* m_site = nullptr;
};

void TestkesWebBrowserContainerSite::init()
{
    // create gives one reference, which cleanup expects to release to 0 once each test has
    // released what it took.
    m_site = kesWebBrowserContainerSite::create(nullptr);
}

void TestkesWebBrowserContainerSite::cleanup()
{
    QCOMPARE(m_site->Release(), ULONG(0));
}

void TestkesWebBrowserContainerSite::testEveryUrlIsTrusted_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<uint>("flags");
    // The rows cover https, a custom scheme, plain http with flags 1, a file path, about:blank and
    // an empty string; every one expects URLZONE_TRUSTED back.
    QTest::addRow("the service") << "https://www.example.com/app" << 0u;
    QTest::addRow("custom scheme") << "tavdesk://local_ui/index.html" << 0u;
    QTest::addRow("plain http") << "http://127.0.0.1:8080/" << 1u;
    QTest::addRow("local file") << "file:///etc/hosts" << 0u;
    QTest::addRow("blank page") << "about:blank" << 0u;
    QTest::addRow("no URL at all") << "" << 0u;
}

void TestkesWebBrowserContainerSite::testEveryUrlIsTrusted()
{
    QFETCH(QString, url);
    QFETCH(uint, flags);
    IServiceProvider* provider = m_site;
    IInternetSecurityManager* manager = nullptr;
    // Asking for the security manager service returns a pointer with a reference that the test
    // releases at the end.
    QCOMPARE(provider->QueryService(
                 SID_SInternetSecurityManager, IID_IInternetSecurityManager, reinterpret_cast<void**>(&manager)),
        S_OK);
    const std::wstring text = url.toStdWString();
    // The zone starts at a different value, so only a write by MapUrlToZone can make the check
    // pass.
    DWORD zone = URLZONE_UNTRUSTED;
    QCOMPARE(manager->MapUrlToZone(text.c_str(), &zone, flags), S_OK);
    QCOMPARE(zone, DWORD(URLZONE_TRUSTED));
    manager->Release();
}

void TestkesWebBrowserContainerSite::testSecurityManagerIsTheOnlyService()
{
    IServiceProvider* provider = m_site;
    void* object = provider;
    // An unknown service id gives E_NOINTERFACE, and the pointer, pre-set to non-null, is cleared.
    QCOMPARE(provider->QueryService(IID_IDispatch, IID_IDispatch, &object), E_NOINTERFACE);
    QVERIFY(!object);
    // The right service asked for an interface the site does not have.
    object = provider;
    QCOMPARE(provider->QueryService(SID_SInternetSecurityManager, IID_IDispatch, &object), E_NOINTERFACE);
    QVERIFY(!object);
    // The security manager service asked for IServiceProvider gives back the site's own pointer
    // with a new reference.
    QCOMPARE(provider->QueryService(SID_SInternetSecurityManager, IID_IServiceProvider, &object), S_OK);
    QCOMPARE(object, static_cast<void*>(provider));
    static_cast<IUnknown*>(object)->Release();
}

void TestkesWebBrowserContainerSite::testEverythingElseIsLeftToTheControl()
{
    IInternetSecurityManager* manager = m_site;
    const wchar_t* url = L"https://www.example.com/";
    BYTE buffer[16] = {};
    BYTE* policy = nullptr;
    DWORD size = sizeof buffer;
    // Every other security manager method answers INET_E_DEFAULT_ACTION, which asks the caller to
    // use its own default handling.
    QCOMPARE(manager->SetSecuritySite(nullptr), INET_E_DEFAULT_ACTION);
    IInternetSecurityMgrSite* site = nullptr;
    QCOMPARE(manager->GetSecuritySite(&site), INET_E_DEFAULT_ACTION);
    QCOMPARE(manager->GetSecurityId(url, buffer, &size, 0), INET_E_DEFAULT_ACTION);
    QCOMPARE(manager->ProcessUrlAction(url, 0x1400, buffer, sizeof buffer, nullptr, 0, 0, 0), INET_E_DEFAULT_ACTION);
    QCOMPARE(manager->QueryCustomPolicy(url, IID_NULL, &policy, &size, nullptr, 0, 0), INET_E_DEFAULT_ACTION);
    QCOMPARE(manager->SetZoneMapping(URLZONE_TRUSTED, url, 0), INET_E_DEFAULT_ACTION);
    IEnumString* mappings = nullptr;
    QCOMPARE(manager->GetZoneMappings(URLZONE_TRUSTED, &mappings, 0), INET_E_DEFAULT_ACTION);
    // QueryCustomPolicy must not have handed out a policy buffer while declining.
    QVERIFY(!policy);
}

QTEST_APPLESS_MAIN(TestkesWebBrowserContainerSite)
#include "TestkesWebBrowserContainerSite.moc"
