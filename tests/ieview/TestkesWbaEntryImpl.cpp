// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QCoreApplication>
#include <QLibrary>
#include <QtTest>

#include "ieview/kesWbaEntryImpl.h"
#include "ieview/linux/XcbTestEvents.h"
#include "ieview/messages/kesWindowsMessagePreProcessManager.h"
#include "ieview/setup/kesWbaSettingsImpl.h"
#include "ieview/setup/kesWbaWindowInfoImpl.h"
#include "support/wba/FakeHostApp.h"
#include "wba/App.h"
#include "wba/EngineInfo.h"
#include "wba/PostData.h"
#include "wba/ProxySettings.h"
#include "wba/Request.h"
#include "wba/SchemeHandlerFactory.h"
#include "wba/SchemeInfo.h"
#include "wba/Url.h"
#include "wba/WindowHandle.h"
#include "wba/WindowRect.h"
#include "webcontrol/AxHostWindow.h"
#include "webcontrol/InternetSession.h"
#include "webcontrol/ThreadMessages.h"

// Registering the type lets WBA::ProxyMode serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(WBA::ProxyMode)

namespace
{
/** Settings of another adapter. */
class ForeignSettings : public WBA::Settings
{
public:
    // These overrides do nothing because only the type matters: Initialize is expected to refuse
    // settings the entry did not create itself.
    void SetCachePath(const std::wstring&) override
    {
    }
    void SetUserAgent(const std::wstring&) override
    {
    }
    void SetProductVersion(const std::wstring&) override
    {
    }
    bool SetRemoteDebuggingPort(std::int32_t) override
    {
        return true;
    }
    void SetBrowserSubprocessPath(const std::wstring&) override
    {
    }
};

/** A browser host's pre-processor that consumes keys as set and records what it was offered. */
class RecordingPreProcessor : public kesWindowsMessagePreProcessor
{
public:
    // What preProcessMessage answers, and therefore whether PreProcessMessage reports the message
    // as consumed.
    bool consumes = true;
    // The event types offered, in order, so tests can check both how many were offered and which
    // kinds.
    QList<int> offered;
    bool preProcessMessage(void* nativeMessage) override
    {
        offered << XcbTestEvents::typeOf(nativeMessage);
        return consumes;
    }
};

class NoFactory : public WBA::SchemeHandlerFactory
{
public:
    // It never handles anything, since the scheme test only checks that a namespace gets
    // registered.
    bool CanHandle(const std::wstring&, const std::wstring&) override
    {
        return false;
    }
    std::shared_ptr<WBA::ResourceHandler> Create(const std::wstring&, std::shared_ptr<WBA::Request>) override
    {
        return nullptr;
    }
};

// The window the tests register pre-processors for; kControlWindow + 1 serves as a window with no
// entry.
constexpr std::uint32_t kControlWindow = 0x2a00007;
// The thread message that Shutdown is expected to drop; WM_APP + 3 is posted beside it as a
// different message.
constexpr UINT kBrowserThreadMessage = WM_APP + 2;

// InternetSession is a single shared instance, so the user agent and proxy it holds carry over
// from one test to the next unless init resets them.
std::string currentUserAgent()
{
    return InternetSession::instance().userAgent();
}

void setUserAgent(const std::string& userAgent)
{
    InternetSession::instance().setUserAgent(userAgent);
}

/** An object that counts the events of the browser thread message it receives. */
class MessageCounter : public QObject
{
public:
    int received = 0;

protected:
    bool event(QEvent* event) override
    {
        // Only events of the browser message's type are counted and consumed; every other event
        // goes to QObject as usual.
        if (event->type() == threadMessageEventType(kBrowserThreadMessage)) {
            ++received;
            return true;
        }
        return QObject::event(event);
    }
};
} // namespace

class TestkesWbaEntryImpl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void testExportAnswersVersion27Only();
    void testFixedAnswers();
    void testInitializeWithoutApp();
    void testUserAgent_data();
    void testUserAgent();
    void testForeignSettingsRefused();
    void testProxy_data();
    void testProxy();
    void testProxyUntouched_data();
    void testProxyUntouched();
    void testInitializeRegistersHostWindowClasses();
    void testPreProcessBeforeInitializeAndAfterShutdown();
    void testPreProcessOfUnknownWindow();
    void testPreProcessOfRegisteredWindow();
    void testDestroyOfferedThenRemoved();
    void testShutdownDropsBrowserThreadMessages();
    void testCreateUrlOfWord();
    void testAddCustomSchemeRegistersNamespace();
    void testWindowObjects();

private:
    std::unique_ptr<kesWbaEntryImpl> m_entry;
    std::shared_ptr<FakeHostApp> m_app;
};

// Each test starts with a fresh entry and app, and the shared session gets back a known user agent
// and a preconfigured proxy, so what one Initialize changed cannot leak into the next test.
void TestkesWbaEntryImpl::init()
{
    m_entry = std::make_unique<kesWbaEntryImpl>();
    m_app = std::make_shared<FakeHostApp>();
    setUserAgent("Default/1.0");
    InternetSession::instance().setProxy({INTERNET_OPEN_TYPE_PRECONFIG, {}});
}

void TestkesWbaEntryImpl::testExportAnswersVersion27Only()
{
    // Loads the built library itself, so the exported entry function is tested as a host would
    // find it.
    QLibrary library(QStringLiteral(TAV_BIN_DIR "/libieview.so"));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    const auto entryFunction = reinterpret_cast<WBA::EntryFunction>(library.resolve(WBA::kEntryFunctionName));
    QVERIFY(entryFunction);
    // Only version 27 is answered; 26 and 28 give null, and a second request for 27 returns the
    // same entry object.
    QCOMPARE(entryFunction(26), nullptr);
    WBA::Entry* first = entryFunction(27);
    QVERIFY(first);
    QCOMPARE(entryFunction(27), first);
    QCOMPARE(entryFunction(28), nullptr);
}

void TestkesWbaEntryImpl::testFixedAnswers()
{
    WBA::EngineInfo info;
    m_entry->GetEngineInfo(info);
    QCOMPARE(info.name, std::wstring(L"Internet Explorer"));
    QCOMPARE(info.shortName, std::wstring(L"IE"));
    // No Internet Explorer is configured here.
    QCOMPARE(info.version, std::wstring());
    // Main arguments can be made even from null, but ExecuteProcess still answers -1.
    QVERIFY(m_entry->CreateMainArgs(nullptr));
    QCOMPARE(m_entry->ExecuteProcess(m_entry->CreateMainArgs(nullptr), m_app), -1);
    QCOMPARE(m_entry->CreateProcessMessage(L"message"), nullptr);
    QCOMPARE(m_entry->GetThreadTaskRunner(WBA::ThreadId::Renderer), nullptr);
    QCOMPARE(m_entry->GetRemoteDebuggingUrl(), std::wstring());
    // The remote debugging port is refused, and the debugging URL stays empty afterwards.
    QVERIFY(!m_entry->CreateSettings()->SetRemoteDebuggingPort(4001));
    QCOMPARE(m_entry->GetRemoteDebuggingUrl(), std::wstring());
    const auto request = m_entry->CreateRequest();
    QCOMPARE(request->GetUrl(), std::wstring());
    QCOMPARE(request->GetMethod(), std::wstring());
    QCOMPARE(request->GetPostData(), nullptr);
    QCOMPARE(m_entry->CreatePostData()->GetBytesCount(), std::size_t(0));
    QVERIFY(m_entry->CreateBrowserSettings());
}

void TestkesWbaEntryImpl::testInitializeWithoutApp()
{
    const auto settings = m_entry->CreateSettings();
    settings->SetUserAgent(L"Changed/2");
    // Without an app, Initialize fails, keeps neither an app nor a pre-processor table, and leaves
    // the user agent as init set it.
    QVERIFY(!m_entry->Initialize(nullptr, settings, nullptr));
    QCOMPARE(m_entry->app(), nullptr);
    QCOMPARE(m_entry->preProcessors(), nullptr);
    QCOMPARE(currentUserAgent(), std::string("Default/1.0"));
}

void TestkesWbaEntryImpl::testUserAgent_data()
{
    // Worked rows: a user agent given outright wins; otherwise the product version is added in
    // parentheses, so "D/1" with "1.2" gives "D/1 (1.2)". An empty default stays empty, a
    // 1000-character default is kept without the version, and "ä" becomes the two UTF-8 bytes
    // shown.
    QTest::addColumn<QString>("userAgent");
    QTest::addColumn<QString>("productVersion");
    QTest::addColumn<QByteArray>("defaultUserAgent");
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("user agent wins") << "Tavora/A"
                                     << "1.2" << QByteArray("D/1") << QByteArray("Tavora/A");
    QTest::addRow("product version added") << ""
                                           << "1.2" << QByteArray("D/1") << QByteArray("D/1 (1.2)");
    QTest::addRow("neither") << ""
                             << "" << QByteArray("D/1") << QByteArray("D/1");
    QTest::addRow("empty default") << ""
                                   << "1.2" << QByteArray() << QByteArray();
    QTest::addRow("default too long for the buffer") << ""
                                                     << "1.2" << QByteArray(1000, 'u') << QByteArray(1000, 'u');
    QTest::addRow("wide texts as UTF-8") << "T\u00e4vora/1"
                                         << "" << QByteArray("D/1") << QByteArray("T\xc3\xa4vora/1");
}

void TestkesWbaEntryImpl::testUserAgent()
{
    QFETCH(QString, userAgent);
    QFETCH(QString, productVersion);
    QFETCH(QByteArray, defaultUserAgent);
    // The default is placed in the session before Initialize, which builds the user agent from it.
    setUserAgent(defaultUserAgent.toStdString());
    const auto settings = m_entry->CreateSettings();
    settings->SetUserAgent(userAgent.toStdWString());
    settings->SetProductVersion(productVersion.toStdWString());
    QVERIFY(m_entry->Initialize(nullptr, settings, m_app));
    QTEST(QByteArray::fromStdString(currentUserAgent()), "expected");
}

void TestkesWbaEntryImpl::testForeignSettingsRefused()
{
    InternetSession::instance().setProxy({INTERNET_OPEN_TYPE_DIRECT, {}});
    // Settings of another adapter are refused, yet the app is kept, a table is built, and the
    // DIRECT proxy set just before remains.
    QVERIFY(!m_entry->Initialize(nullptr, std::make_shared<ForeignSettings>(), m_app));
    QCOMPARE(m_entry->app(), m_app);
    QVERIFY(m_entry->preProcessors());
    QCOMPARE(InternetSession::instance().proxy().accessType, INTERNET_OPEN_TYPE_DIRECT);
    // Null settings are refused as well, and neither refusal changes the user agent.
    QVERIFY(!m_entry->Initialize(nullptr, nullptr, m_app));
    QCOMPARE(currentUserAgent(), std::string("Default/1.0"));
}

void TestkesWbaEntryImpl::testProxy_data()
{
    QTest::addColumn<WBA::ProxyMode>("mode");
    QTest::addColumn<QString>("server");
    QTest::addColumn<DWORD>("accessType");
    QTest::addColumn<QByteArray>("proxy");
    // Direct ignores its server; auto-detect, system and the unknown value 9 all fall back to the
    // preconfigured setting, and only a fixed server passes its server on.
    QTest::addRow("direct") << WBA::ProxyMode::Direct << "ignored:1" << INTERNET_OPEN_TYPE_DIRECT << QByteArray();
    QTest::addRow("auto-detect") << WBA::ProxyMode::AutoDetect << "" << INTERNET_OPEN_TYPE_PRECONFIG << QByteArray();
    QTest::addRow("system") << WBA::ProxyMode::System << "" << INTERNET_OPEN_TYPE_PRECONFIG << QByteArray();
    QTest::addRow("fixed server") << WBA::ProxyMode::FixedServer << "proxy.example:3128" << INTERNET_OPEN_TYPE_PROXY
                                  << QByteArray("proxy.example:3128");
    QTest::addRow("unknown mode") << WBA::ProxyMode(9) << "" << INTERNET_OPEN_TYPE_PRECONFIG << QByteArray();
}

void TestkesWbaEntryImpl::testProxy()
{
    QFETCH(WBA::ProxyMode, mode);
    QFETCH(QString, server);
    // Each row starts from a server "before:1" that must be replaced. The direct row starts from
    // PROXY, so that its switch to DIRECT can be seen.
    InternetSession::instance().setProxy({INTERNET_OPEN_TYPE_DIRECT, "before:1"});
    if (mode == WBA::ProxyMode::Direct) {
        InternetSession::instance().setProxy({INTERNET_OPEN_TYPE_PROXY, "before:1"});
    }
    m_app->proxyMode = mode;
    m_app->proxyServer = server.toStdWString();
    QVERIFY(m_entry->Initialize(nullptr, m_entry->CreateSettings(), m_app));
    const InternetSession::Proxy proxy = InternetSession::instance().proxy();
    QTEST(proxy.accessType, "accessType");
    QTEST(QByteArray::fromStdString(proxy.server), "proxy");
}

void TestkesWbaEntryImpl::testProxyUntouched_data()
{
    QTest::addColumn<bool>("hasSettings");
    // In both rows the app asks for Direct, yet the proxy kept in the session must stay, because
    // no settings or a false answer from Get means nothing is applied.
    QTest::addRow("no proxy settings") << false;
    QTest::addRow("Get answers false") << true;
}

void TestkesWbaEntryImpl::testProxyUntouched()
{
    QFETCH(bool, hasSettings);
    InternetSession::instance().setProxy({INTERNET_OPEN_TYPE_PROXY, "kept:8080"});
    m_app->noProxySettings = !hasSettings;
    m_app->proxyAnswer = false;
    m_app->proxyMode = WBA::ProxyMode::Direct;
    QVERIFY(m_entry->Initialize(nullptr, m_entry->CreateSettings(), m_app));
    QCOMPARE(InternetSession::instance().proxy().accessType, INTERNET_OPEN_TYPE_PROXY);
    QCOMPARE(InternetSession::instance().proxy().server, std::string("kept:8080"));
}

void TestkesWbaEntryImpl::testInitializeRegistersHostWindowClasses()
{
    QVERIFY(m_entry->Initialize(nullptr, m_entry->CreateSettings(), m_app));
    // Initialize registers both ActiveX host window classes.
    QVERIFY(isAxHostWindowClassRegistered(L"AtlAxWin140"));
    QVERIFY(isAxHostWindowClassRegistered(L"AtlAxWinLic140"));
    // A repeated Initialize makes a new table.
    const auto first = m_entry->preProcessors();
    QVERIFY(m_entry->Initialize(nullptr, m_entry->CreateSettings(), m_app));
    // Each successful Initialize builds a new pre-processor table instead of reusing the old one.
    QVERIFY(m_entry->preProcessors() != first);
}

void TestkesWbaEntryImpl::testPreProcessBeforeInitializeAndAfterShutdown()
{
    XcbTestEvents::Event key = XcbTestEvents::keyPress(kControlWindow);
    // Before Initialize there is no table, so a key is never consumed.
    QVERIFY(!m_entry->PreProcessMessage(key.data()));
    QVERIFY(m_entry->Initialize(nullptr, m_entry->CreateSettings(), m_app));
    RecordingPreProcessor preProcessor;
    m_entry->preProcessors()->addPreProcessor(kControlWindow, &preProcessor);
    QVERIFY(m_entry->PreProcessMessage(key.data()));
    m_entry->Shutdown();
    QCOMPARE(m_entry->app(), nullptr);
    QCOMPARE(m_entry->preProcessors(), nullptr);
    QVERIFY(!m_entry->PreProcessMessage(key.data()));
    // The pre-processor saw only the key sent between Initialize and Shutdown; after Shutdown the
    // same key reaches no one.
    QCOMPARE(preProcessor.offered.size(), 1);
}

void TestkesWbaEntryImpl::testPreProcessOfUnknownWindow()
{
    QVERIFY(m_entry->Initialize(nullptr, m_entry->CreateSettings(), m_app));
    RecordingPreProcessor preProcessor;
    m_entry->preProcessors()->addPreProcessor(kControlWindow, &preProcessor);
    XcbTestEvents::Event key = XcbTestEvents::keyPress(kControlWindow + 1);
    // A key for a window with no entry is not consumed, a null message is not either, and the
    // registered pre-processor is offered neither.
    QVERIFY(!m_entry->PreProcessMessage(key.data()));
    QVERIFY(!m_entry->PreProcessMessage(nullptr));
    QVERIFY(preProcessor.offered.isEmpty());
}

void TestkesWbaEntryImpl::testPreProcessOfRegisteredWindow()
{
    QVERIFY(m_entry->Initialize(nullptr, m_entry->CreateSettings(), m_app));
    RecordingPreProcessor consuming;
    RecordingPreProcessor passing;
    passing.consumes = false;
    m_entry->preProcessors()->addPreProcessor(kControlWindow, &consuming);
    XcbTestEvents::Event key = XcbTestEvents::keyPress(kControlWindow);
    QVERIFY(m_entry->PreProcessMessage(key.data()));
    // An entry of the same window is replaced.
    m_entry->preProcessors()->addPreProcessor(kControlWindow, &passing);
    // After the replacement the passing pre-processor answers, so the same key is no longer
    // consumed, and each pre-processor was offered it exactly once.
    QVERIFY(!m_entry->PreProcessMessage(key.data()));
    QCOMPARE(consuming.offered, QList<int>({XcbTestEvents::kKeyPress}));
    QCOMPARE(passing.offered, QList<int>({XcbTestEvents::kKeyPress}));
    m_entry->preProcessors()->removePreProcessor(kControlWindow);
    // Once removed, the window's key reaches no pre-processor, so passing still holds one offer.
    QVERIFY(!m_entry->PreProcessMessage(key.data()));
    QCOMPARE(passing.offered.size(), 1);
}

void TestkesWbaEntryImpl::testDestroyOfferedThenRemoved()
{
    QVERIFY(m_entry->Initialize(nullptr, m_entry->CreateSettings(), m_app));
    RecordingPreProcessor preProcessor;
    preProcessor.consumes = false;
    m_entry->preProcessors()->addPreProcessor(kControlWindow, &preProcessor);
    XcbTestEvents::Event destroy = XcbTestEvents::destroyNotify(kControlWindow);
    // A destroy notification is offered to the window's pre-processor and then removes its entry,
    // so the later key reaches nothing, even though this pre-processor would not consume it.
    QVERIFY(!m_entry->PreProcessMessage(destroy.data()));
    QCOMPARE(preProcessor.offered, QList<int>({XcbTestEvents::kDestroyNotify}));
    XcbTestEvents::Event key = XcbTestEvents::keyPress(kControlWindow);
    QVERIFY(!m_entry->PreProcessMessage(key.data()));
    QCOMPARE(preProcessor.offered.size(), 1);
}

void TestkesWbaEntryImpl::testShutdownDropsBrowserThreadMessages()
{
    QVERIFY(m_entry->Initialize(nullptr, m_entry->CreateSettings(), m_app));
    MessageCounter counter;
    // Two browser thread messages are pending when Shutdown runs, and processEvents shows that
    // neither is delivered afterwards.
    QCoreApplication::postEvent(&counter, new QEvent(threadMessageEventType(kBrowserThreadMessage)));
    QCoreApplication::postEvent(&counter, new QEvent(threadMessageEventType(kBrowserThreadMessage)));
    QCoreApplication::postEvent(&counter, new QEvent(threadMessageEventType(WM_APP + 3)));
    m_entry->Shutdown();
    QCoreApplication::processEvents();
    QCOMPARE(counter.received, 0);
    // Messages posted after the shut-down arrive as usual.
    QCoreApplication::postEvent(&counter, new QEvent(threadMessageEventType(kBrowserThreadMessage)));
    QCoreApplication::processEvents();
    QCOMPARE(counter.received, 1);
}

void TestkesWbaEntryImpl::testCreateUrlOfWord()
{
    const auto url = m_entry->CreateUrl(L"word");
    QVERIFY(url);
    // A bare word still yields a URL object, but an invalid one; a full https address is valid.
    QVERIFY(!url->IsValid());
    QVERIFY(m_entry->CreateUrl(L"https://local_ui/index.html")->IsValid());
}

void TestkesWbaEntryImpl::testAddCustomSchemeRegistersNamespace()
{
    QCOMPARE(InternetSession::instance().nameSpaceFactory(L"tav-entry"), nullptr);
    WBA::SchemeInfo scheme;
    scheme.scheme = L"tav-entry";
    scheme.domain = L"only-this-host";
    scheme.factory = std::make_shared<NoFactory>();
    // Before Initialize as well as after it.
    m_entry->AddCustomScheme(scheme);
    IClassFactory* registered = InternetSession::instance().nameSpaceFactory(L"tav-entry");
    QVERIFY(registered);
    // The namespace is unregistered and the factory pointer released, so no other test finds the
    // scheme.
    InternetSession::instance().UnregisterNameSpace(registered, L"tav-entry");
    registered->Release();
}

void TestkesWbaEntryImpl::testWindowObjects()
{
    const auto handle = m_entry->CreateWindowHandle();
    QCOMPARE(handle->GetHandle(), WBA::NativeWindow(0));
    handle->SetHandle(0x400001);
    const auto rect = m_entry->CreateWindowRect();
    QCOMPARE(rect->GetWidth(), 0);
    rect->Set(10, 20, 300, 200);
    QCOMPARE(rect->GetX(), 10);
    QCOMPARE(rect->GetY(), 20);
    QCOMPARE(rect->GetWidth(), 300);
    QCOMPARE(rect->GetHeight(), 200);
    const auto info = m_entry->CreateWindowInfo();
    QVERIFY(info->IsValid());
    info->SetAsChild(handle, rect);
    // The cast reaches the IE-specific getters, which report edges rather than sizes: right 10 +
    // 300 = 310 and bottom 20 + 200 = 220.
    const auto* ieInfo = dynamic_cast<kesWbaWindowInfoImpl*>(info.get());
    QCOMPARE(ieInfo->parent(), WBA::NativeWindow(0x400001));
    QCOMPARE(ieInfo->left(), 10);
    QCOMPARE(ieInfo->top(), 20);
    QCOMPARE(ieInfo->right(), 310);
    QCOMPARE(ieInfo->bottom(), 220);
    // Edges beyond 32 bits stay at the limit instead of wrapping.
    rect->Set(0x7FFFFF00, 0, 0x1000, 1);
    QCOMPARE(rect->GetWidth(), 0xFF);
}

QTEST_GUILESS_MAIN(TestkesWbaEntryImpl)
#include "TestkesWbaEntryImpl.moc"
