// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "ieview/RecordingHostObject.h"
#include "ieview/RecordingPageObject.h"
#include "ieview/host/kesWbaIDocHostUIHandlerDispatchImpl.h"
#include "ieview/script/kesIeJsObjectFromWbaJsObject.h"
#include "wba/Browser.h"
#include "wba/Client.h"
#include "wba/ContextMenuHandler.h"
#include "wba/ContextMenuParams.h"
#include "webcontrol/HtmlElements.h"

namespace
{
// A browser with no main frame, no host and no history, whose process messages go nowhere; the
// tests need it only as an identity to hand to the handler.
class FakeBrowser : public WBA::Browser
{
public:
    bool IsSame(std::shared_ptr<WBA::Browser> other) override
    {
        // Identity is pointer equality, so any shared_ptr owning this same FakeBrowser counts as
        // the same browser.
        return other.get() == this;
    }
    std::shared_ptr<WBA::Frame> GetMainFrame() override
    {
        return nullptr;
    }
    std::shared_ptr<WBA::BrowserHost> GetHost() override
    {
        return nullptr;
    }
    bool CanGoBack() override
    {
        return false;
    }
    bool CanGoForward() override
    {
        return false;
    }
    WBA::SendResult SendProcessMessage(WBA::ProcessId, std::shared_ptr<WBA::ProcessMessage>) override
    {
        return {};
    }
};

/** A client whose context-menu handler records each question and gives the answer set. */
class MenuClient : public WBA::Client, public WBA::ContextMenuHandler
{
public:
    WBA::RequestHandler* GetRequestHandler() override
    {
        return nullptr;
    }
    WBA::LifeSpanHandler* GetLifeSpanHandler() override
    {
        return nullptr;
    }
    WBA::LoadHandler* GetLoadHandler() override
    {
        return nullptr;
    }
    WBA::DragHandler* GetDragHandler() override
    {
        return nullptr;
    }
    WBA::ContextMenuHandler* GetContextMenuHandler() override
    {
        // Setting hasHandler to false makes the client report no context-menu handler; the "no
        // handler" row then expects ShowContextMenu to give E_NOTIMPL without asking anything.
        return hasHandler ? this : nullptr;
    }
    WBA::GeolocationHandler* GetGeolocationHandler() override
    {
        return nullptr;
    }
    bool OnProcessMessageReceived(
        std::shared_ptr<WBA::Browser>, WBA::ProcessId, std::shared_ptr<WBA::ProcessMessage>) override
    {
        return false;
    }
    bool OnBeforeContextMenu(
        std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame>, WBA::ContextMenuParams* params) override
    {
        // Each call records the browser it was given and appends the params' type flags, so the
        // number of entries in askedFlags is the number of times the handler asked.
        askedBrowser = browser;
        askedFlags.push_back(params->GetTypeFlags());
        // The data rows pair true with a menu result of S_FALSE and false with S_OK, so this
        // return value decides what ShowContextMenu writes to its out parameter.
        return showDefault;
    }

    // Both switches default to true, which is the state that most rows and the other tests run
    // with.
    bool hasHandler = true;
    bool showDefault = true;
    std::shared_ptr<WBA::Browser> askedBrowser;
    // An empty vector proves OnBeforeContextMenu was never reached.
    std::vector<std::int32_t> askedFlags;
};
} // namespace

// Drives the handler through its IDocHostUIHandlerDispatch methods and the IOleCommandTarget it
// answers to, with a fresh client, browser and handler for every test function.
class TestkesWbaIDocHostUIHandlerDispatchImpl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testContextMenu_data();
    void testContextMenu();
    void testContextMenuWithoutBrowser();
    void testExternalObject();
    void testNoExternalObject();
    void testScriptErrorsShowNoDialog_data();
    void testScriptErrorsShowNoDialog();
    void testOtherMethodsKeepDefaults();

private:
    std::shared_ptr<MenuClient> m_client;
    std::shared_ptr<FakeBrowser> m_browser;
    // A COM object held by the single reference that create returns; cleanup releases it.
    kesWbaIDocHostUIHandlerDispatchImpl* m_handler = nullptr;
};

void TestkesWbaIDocHostUIHandlerDispatchImpl::init()
{
    m_client = std::make_shared<MenuClient>();
    m_browser = std::make_shared<FakeBrowser>();
    // The third argument is the external object; null here is why testNoExternalObject expects
    // S_FALSE from GetExternal.
    m_handler = kesWbaIDocHostUIHandlerDispatchImpl::create(nullptr, m_client, nullptr);
    // The browser must be set before any ShowContextMenu call; testContextMenuWithoutBrowser drops
    // the test's own pointer and expects the handler to act as if none were set, so the handler's
    // hold does not keep it alive.
    m_handler->setBrowser(m_browser);
}

void TestkesWbaIDocHostUIHandlerDispatchImpl::cleanup()
{
    // A count of 0 shows that the test left exactly the reference create gave, and that the
    // handler let go of every reference it took on itself.
    QCOMPARE(m_handler->Release(), ULONG(0));
}

void TestkesWbaIDocHostUIHandlerDispatchImpl::testContextMenu_data()
{
    QTest::addColumn<bool>("hasHandler");
    QTest::addColumn<bool>("showDefault");
    QTest::addColumn<bool>("textField");
    QTest::addColumn<HRESULT>("status");
    QTest::addColumn<HRESULT>("menu");
    // The result is pre-filled with this value, so a row expecting it proves ShowContextMenu never
    // wrote the out parameter.
    const HRESULT untouched = 0x1234;
    // The handler returned true, and the result is S_FALSE while the call itself succeeds.
    QTest::addRow("handler wants the default menu") << true << true << false << S_OK << S_FALSE;
    // The handler returned false, and the result becomes S_OK.
    QTest::addRow("handler wants no menu") << true << false << false << S_OK << S_OK;
    // The element answers for the text-input interface, so the flags passed to the client change
    // from NoLink to Editable; the menu outcome is the same as in the first row.
    QTest::addRow("over a text field") << true << true << true << S_OK << S_FALSE;
    // With no context-menu handler the call fails with E_NOTIMPL and leaves the result as it was.
    QTest::addRow("no handler") << false << true << false << E_NOTIMPL << untouched;
}

void TestkesWbaIDocHostUIHandlerDispatchImpl::testContextMenu()
{
    QFETCH(bool, hasHandler);
    QFETCH(bool, showDefault);
    QFETCH(bool, textField);
    QFETCH(HRESULT, status);
    QFETCH(HRESULT, menu);
    m_client->hasHandler = hasHandler;
    m_client->showDefault = showDefault;
    // The page object starts with one reference owned by this test; it is released at the end to
    // check the handler kept none.
    RecordingPageObject* element = RecordingPageObject::create(nullptr);
    if (textField) {
        // Listing IID_IHTMLInputTextElement among the element's interfaces is what makes it count
        // as a text field here.
        element->interfaces.push_back(IID_IHTMLInputTextElement);
    }
    HRESULT result = 0x1234;
    // Menu id 0, point (10, 20), no command target, and the element as the object under the point.
    QCOMPARE(m_handler->ShowContextMenu(0, 10, 20, nullptr, element, &result), status);
    QCOMPARE(result, menu);
    if (hasHandler) {
        // The browser the client hears of must be the one given in init, compared by pointer.
        QCOMPARE(m_client->askedBrowser, std::shared_ptr<WBA::Browser>(m_browser));
        // Exactly one question with exactly one flag: Editable over a text field, otherwise
        // NoLink.
        QCOMPARE(m_client->askedFlags,
            std::vector<std::int32_t> {
                textField ? WBA::ContextMenuTypeFlags::Editable : WBA::ContextMenuTypeFlags::NoLink});
    } else {
        QVERIFY(m_client->askedFlags.empty());
    }
    // Reaching 0 shows every reference the handler took on the element was released before
    // ShowContextMenu returned.
    QCOMPARE(element->Release(), ULONG(0));
}

void TestkesWbaIDocHostUIHandlerDispatchImpl::testContextMenuWithoutBrowser()
{
    // The last outside owner goes away, so the handler has no live browser to pass on.
    m_browser.reset();
    HRESULT result = 0x1234;
    QCOMPARE(m_handler->ShowContextMenu(0, 0, 0, nullptr, nullptr, &result), E_NOTIMPL);
    // Without a browser the result stays at the sentinel and the client is never asked.
    QCOMPARE(result, HRESULT(0x1234));
    QVERIFY(m_client->askedFlags.empty());
}

void TestkesWbaIDocHostUIHandlerDispatchImpl::testExternalObject()
{
    auto host = std::make_shared<RecordingHostObject>();
    // Wraps the host object in an IDispatch that starts with one reference, owned by this test
    // until the Release below.
    IDispatch* exposed = kesIeJsObjectFromWbaJsObject::wrap(host);
    auto* handler = kesWbaIDocHostUIHandlerDispatchImpl::create(nullptr, m_client, exposed);
    // Releasing the test's reference right after create only works if create took a reference of
    // its own on the wrapper.
    exposed->Release();
    IDispatch* external = nullptr;
    // GetExternal hands out the very pointer given to create, with a reference the caller must
    // release.
    QCOMPARE(handler->GetExternal(&external), S_OK);
    QCOMPARE(external, exposed);
    external->Release();
    std::weak_ptr<RecordingHostObject> watch = host;
    host.reset();
    // The wrapper inside the handler still owns the host object after the test lets go of it.
    QVERIFY(!watch.expired());
    // The handler's reference is the last one: the host object goes with it.
    QCOMPARE(handler->Release(), ULONG(0));
    QVERIFY(watch.expired());
}

void TestkesWbaIDocHostUIHandlerDispatchImpl::testNoExternalObject()
{
    IDispatch* external = m_handler;
    // The out pointer starts non-null so that a passing check proves GetExternal writes null when
    // no external object was given.
    QCOMPARE(m_handler->GetExternal(&external), S_FALSE);
    QVERIFY(!external);
}

void TestkesWbaIDocHostUIHandlerDispatchImpl::testScriptErrorsShowNoDialog_data()
{
    QTest::addColumn<bool>("withGroup");
    QTest::addColumn<uint>("command");
    QTest::addColumn<HRESULT>("status");
    // Command 40 is accepted with no group and with IID_IDocHostUIHandlerDispatch as group alike.
    QTest::addRow("script error") << false << 40u << S_OK;
    QTest::addRow("script error in a command group") << true << 40u << S_OK;
    // Commands 41 and 2 are refused with E_NOTIMPL whether or not a group is given.
    QTest::addRow("other command") << false << 41u << E_NOTIMPL;
    QTest::addRow("other command in a group") << true << 2u << E_NOTIMPL;
}

void TestkesWbaIDocHostUIHandlerDispatchImpl::testScriptErrorsShowNoDialog()
{
    QFETCH(bool, withGroup);
    QFETCH(uint, command);
    QFETCH(HRESULT, status);
    IOleCommandTarget* target = nullptr;
    // The handler answers to IOleCommandTarget as well; the reference obtained here is released at
    // the end of the test.
    QCOMPARE(m_handler->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target)), S_OK);
    const GUID group = IID_IDocHostUIHandlerDispatch;
    VARIANT out;
    VariantInit(&out);
    // No options and no input; the output VARIANT was initialised to VT_EMPTY so the else branch
    // can tell that a refused command wrote nothing.
    QCOMPARE(target->Exec(withGroup ? &group : nullptr, command, 0, nullptr, &out), status);
    if (SUCCEEDED(status)) {
        QCOMPARE(out.vt, VARTYPE(VT_BOOL));
        // An accepted command returns VARIANT_TRUE as a VT_BOOL.
        QCOMPARE(out.boolVal, VARIANT_TRUE);
    } else {
        QCOMPARE(out.vt, VARTYPE(VT_EMPTY));
    }
    OLECMD commands[1] = {{40, 0}};
    // QueryStatus is not implemented even for the command Exec accepts.
    QCOMPARE(target->QueryStatus(nullptr, 1, commands, nullptr), E_NOTIMPL);
    target->Release();
}

void TestkesWbaIDocHostUIHandlerDispatchImpl::testOtherMethodsKeepDefaults()
{
    // Calls go through the IDocHostUIHandlerDispatch interface, as the engine's calls would.
    IDocHostUIHandlerDispatch* handler = m_handler;
    DWORD flags = 0;
    DWORD doubleClick = 0;
    HRESULT result = S_OK;
    BSTR text = nullptr;
    IUnknown* replacement = nullptr;
    QCOMPARE(handler->GetHostInfo(&flags, &doubleClick), E_NOTIMPL);
    QCOMPARE(handler->ShowUI(0, nullptr, nullptr, nullptr, nullptr, &result), E_NOTIMPL);
    QCOMPARE(handler->HideUI(), E_NOTIMPL);
    QCOMPARE(handler->UpdateUI(), E_NOTIMPL);
    QCOMPARE(handler->EnableModeless(VARIANT_TRUE), E_NOTIMPL);
    QCOMPARE(handler->OnDocWindowActivate(VARIANT_TRUE), E_NOTIMPL);
    QCOMPARE(handler->OnFrameWindowActivate(VARIANT_TRUE), E_NOTIMPL);
    QCOMPARE(handler->ResizeBorder(0, 0, 10, 10, nullptr, VARIANT_FALSE), E_NOTIMPL);
    // The numbers are plain arguments; only the E_NOTIMPL answer is checked.
    QCOMPARE(handler->TranslateAccelerator(0, 0x100, 0x41, 0, nullptr, 0, &result), E_NOTIMPL);
    QCOMPARE(handler->GetOptionKeyPath(&text, 0), E_NOTIMPL);
    QCOMPARE(handler->GetDropTarget(nullptr, &replacement), E_NOTIMPL);
    QCOMPARE(handler->TranslateUrl(0, nullptr, &text), E_NOTIMPL);
    QCOMPARE(handler->FilterDataObject(nullptr, &replacement), E_NOTIMPL);
    UINT count = 0;
    QCOMPARE(handler->GetTypeInfoCount(&count), E_NOTIMPL);
    // The IDispatch side gives no type information and does not dispatch by id either.
    QCOMPARE(handler->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
    // Failed calls must leave the out parameters null, so the text and the replacement object stay
    // untouched.
    QVERIFY(!text);
    QVERIFY(!replacement);
}

// QTEST_APPLESS_MAIN creates no QApplication; these tests need no event loop.
QTEST_APPLESS_MAIN(TestkesWbaIDocHostUIHandlerDispatchImpl)
#include "TestkesWbaIDocHostUIHandlerDispatchImpl.moc"
