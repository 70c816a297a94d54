// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cstring>

#include <QContextMenuEvent>
#include <QWidget>
#include <QtTest>

#include "support/TestHttpServer.h"
#include "webcontrol/AxHostWindow.h"
#include "webcontrol/ComObject.h"
#include "webcontrol/ConnectionPoints.h"
#include "webcontrol/HtmlDocument.h"
#include "webcontrol/HtmlElements.h"
#include "webcontrol/IServiceProvider.h"
#include "webcontrol/OleEmbedding.h"
#include "webcontrol/SafeArray.h"
#include "webcontrol/UrlMonSecurity.h"
#include "webcontrol/WebBrowser2.h"

namespace
{
constexpr OLECHAR kWebBrowserClassId[] = u"{8856F961-340A-11D0-A96B-00C04FD705A2}";

BSTR bstrOf(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
}

QString textOf(BSTR text)
{
    return QString::fromUtf16(text, int(SysStringLen(text)));
}

/** The event's argument at index (first argument 0), by reference or not. */
const VARIANT* argumentOf(DISPPARAMS* params, UINT index)
{
    const VARIANT* argument = &params->rgvarg[params->cArgs - 1 - index];
    return argument->vt == (VT_BYREF | VT_VARIANT) ? argument->pvarVal : argument;
}

/** A sink of DWebBrowserEvents2 that records the events and answers as the test says. */
class RecordingSink : public ComObject<RecordingSink, IDispatch>
{
public:
    IUnknown* interfaceFor(REFIID riid)
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? this : nullptr;
    }
    HRESULT GetTypeInfoCount(UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        events << member;
        switch (member) {
        case DISPID_BEFORENAVIGATE2: {
            const QString url = textOf(argumentOf(params, 1)->bstrVal);
            navigations << url;
            const VARIANT* postData = argumentOf(params, 4);
            if (postData->vt == (VT_ARRAY | VT_UI1)) {
                postBodies << QByteArray(
                    static_cast<const char*>(postData->parray->pvData), int(postData->parray->rgsabound[0].cElements));
            }
            *params->rgvarg[0].pboolVal = url.contains(cancelNavigation) ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        }
        case DISPID_DOCUMENTCOMPLETE:
            completed << textOf(argumentOf(params, 1)->bstrVal);
            break;
        case DISPID_TITLECHANGE:
            titles << textOf(argumentOf(params, 0)->bstrVal);
            break;
        case DISPID_COMMANDSTATECHANGE:
            commandStates
                << QStringLiteral("%1 %2").arg(argumentOf(params, 0)->lVal).arg(argumentOf(params, 1)->boolVal != 0);
            break;
        case DISPID_NEWWINDOW3:
            newWindows << textOf(argumentOf(params, 4)->bstrVal);
            if (newWindowControl) {
                newWindowControl->AddRef();
                *params->rgvarg[4].ppdispVal = newWindowControl;
            }
            *params->rgvarg[3].pboolVal = cancelNewWindow ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case DISPID_WINDOWCLOSING:
            *params->rgvarg[0].pboolVal = cancelClosing ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        default:
            break;
        }
        return S_OK;
    }

    QList<DISPID> events;
    QStringList navigations;
    QList<QByteArray> postBodies;
    QStringList completed;
    QStringList titles;
    QStringList commandStates;
    QStringList newWindows;
    QString cancelNavigation = QStringLiteral("never-matches");
    IDispatch* newWindowControl = nullptr;
    bool cancelNewWindow = false;
    bool cancelClosing = false;
};

/** A host's UI handler that answers context menus and script errors as told. */
class RecordingUiHandler : public ComObject<RecordingUiHandler, IDocHostUIHandlerDispatch, IOleCommandTarget>
{
public:
    IUnknown* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IDocHostUIHandlerDispatch) {
            return static_cast<IDocHostUIHandlerDispatch*>(this);
        }
        return riid == IID_IOleCommandTarget ? static_cast<IOleCommandTarget*>(this) : nullptr;
    }
    HRESULT GetTypeInfoCount(UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ShowContextMenu(DWORD menuId, DWORD, DWORD, IUnknown*, IDispatch* element, HRESULT* result) override
    {
        void* editable = nullptr;
        const bool isEditable = element && SUCCEEDED(element->QueryInterface(IID_IHTMLInputTextElement, &editable));
        if (editable) {
            static_cast<IUnknown*>(editable)->Release();
        }
        menus << QStringLiteral("%1 %2").arg(menuId).arg(isEditable);
        *result = S_OK;
        return S_OK;
    }
    HRESULT GetHostInfo(DWORD*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ShowUI(DWORD, IUnknown*, IUnknown*, IUnknown*, IUnknown*, HRESULT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT HideUI() override
    {
        return E_NOTIMPL;
    }
    HRESULT UpdateUI() override
    {
        return E_NOTIMPL;
    }
    HRESULT EnableModeless(VARIANT_BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT OnDocWindowActivate(VARIANT_BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT OnFrameWindowActivate(VARIANT_BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT ResizeBorder(LONG, LONG, LONG, LONG, IUnknown*, VARIANT_BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT TranslateAccelerator(std::uintptr_t, DWORD, std::uintptr_t, std::uintptr_t, BSTR, DWORD, HRESULT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetOptionKeyPath(BSTR*, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetDropTarget(IUnknown*, IUnknown**) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetExternal(IDispatch**) override
    {
        return E_NOTIMPL;
    }
    HRESULT TranslateUrl(DWORD, BSTR, BSTR*) override
    {
        return E_NOTIMPL;
    }
    HRESULT FilterDataObject(IUnknown*, IUnknown**) override
    {
        return E_NOTIMPL;
    }
    HRESULT QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Exec(const GUID*, DWORD commandId, DWORD, VARIANT*, VARIANT* out) override
    {
        scriptErrors += commandId == OLECMDID_SHOWSCRIPTERROR ? 1 : 0;
        out->vt = VT_BOOL;
        out->boolVal = VARIANT_TRUE;
        return S_OK;
    }

    QStringList menus;
    int scriptErrors = 0;
};

/** A host's site whose security manager puts every URL in one zone. */
class ZoneSite : public ComObject<ZoneSite, IServiceProvider, IInternetSecurityManager>
{
public:
    explicit ZoneSite(DWORD zone)
        : m_zone(zone)
    {
    }
    IUnknown* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IServiceProvider) {
            return static_cast<IServiceProvider*>(this);
        }
        return riid == IID_IInternetSecurityManager ? static_cast<IInternetSecurityManager*>(this) : nullptr;
    }
    HRESULT QueryService(REFGUID service, REFIID riid, void** object) override
    {
        *object = nullptr;
        return service == SID_SInternetSecurityManager ? QueryInterface(riid, object) : E_NOINTERFACE;
    }
    HRESULT SetSecuritySite(IInternetSecurityMgrSite*) override
    {
        return INET_E_DEFAULT_ACTION;
    }
    HRESULT GetSecuritySite(IInternetSecurityMgrSite**) override
    {
        return INET_E_DEFAULT_ACTION;
    }
    HRESULT MapUrlToZone(LPCWSTR, DWORD* zone, DWORD) override
    {
        *zone = m_zone;
        return S_OK;
    }
    HRESULT GetSecurityId(LPCWSTR, BYTE*, DWORD*, std::uintptr_t) override
    {
        return INET_E_DEFAULT_ACTION;
    }
    HRESULT ProcessUrlAction(LPCWSTR, DWORD, BYTE*, DWORD, BYTE*, DWORD, DWORD, DWORD) override
    {
        return INET_E_DEFAULT_ACTION;
    }
    HRESULT QueryCustomPolicy(LPCWSTR, REFGUID, BYTE**, DWORD*, BYTE*, DWORD, DWORD) override
    {
        return INET_E_DEFAULT_ACTION;
    }
    HRESULT SetZoneMapping(DWORD, LPCWSTR, DWORD) override
    {
        return INET_E_DEFAULT_ACTION;
    }
    HRESULT GetZoneMappings(DWORD, IEnumString**, DWORD) override
    {
        return INET_E_DEFAULT_ACTION;
    }

private:
    DWORD m_zone;
};

/** A host window with a control in it, connected to a recording sink. */
struct HostedControl
{
    AxHostWindow window;
    IWebBrowser2* browser = nullptr;
    RecordingSink* sink = RecordingSink::create(nullptr);
    IConnectionPoint* point = nullptr;
    DWORD cookie = 0;

    bool create(HWND parent, IUnknown* site = nullptr)
    {
        const HWND handle = window.create(parent, RECT {0, 0, 400, 300}, WS_CHILD | WS_VISIBLE);
        IAxWinHostWindow* host = nullptr;
        if (!handle || FAILED(window.queryHost(IID_IAxWinHostWindow, reinterpret_cast<void**>(&host)))) {
            return false;
        }
        IObjectWithSite* withSite = nullptr;
        if (site && SUCCEEDED(window.queryHost(IID_IObjectWithSite, reinterpret_cast<void**>(&withSite)))) {
            withSite->SetSite(site);
            withSite->Release();
        }
        const bool made = SUCCEEDED(host->CreateControl(kWebBrowserClassId, handle, nullptr))
            && SUCCEEDED(host->QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)));
        host->Release();
        IConnectionPointContainer* container = nullptr;
        if (!made
            || FAILED(browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
            return false;
        }
        const bool found = SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point));
        container->Release();
        return found && SUCCEEDED(point->Advise(sink, &cookie));
    }
    bool setUiHandler(IDocHostUIHandlerDispatch* handler)
    {
        IAxWinHostWindow* host = nullptr;
        if (FAILED(window.queryHost(IID_IAxWinHostWindow, reinterpret_cast<void**>(&host)))) {
            return false;
        }
        host->SetExternalUIHandler(handler);
        host->Release();
        return true;
    }
    void navigate(const QString& url, const QByteArray& body = {}, const QString& headers = {})
    {
        VARIANT address;
        VariantInit(&address);
        address.vt = VT_BSTR;
        address.bstrVal = bstrOf(url);
        VARIANT empty;
        VariantInit(&empty);
        VARIANT postData;
        VariantInit(&postData);
        if (!body.isEmpty()) {
            postData.vt = VT_ARRAY | VT_UI1;
            postData.parray = SafeArrayCreateVector(VT_UI1, 0, ULONG(body.size()));
            std::memcpy(postData.parray->pvData, body.constData(), std::size_t(body.size()));
        }
        VARIANT headerLines;
        VariantInit(&headerLines);
        if (!headers.isEmpty()) {
            headerLines.vt = VT_BSTR;
            headerLines.bstrVal = bstrOf(headers);
        }
        browser->Navigate2(&address, &empty, &empty, &postData, &headerLines);
        VariantClear(&address);
        VariantClear(&postData);
        VariantClear(&headerLines);
    }
    bool waitForCompleted(int count) const
    {
        return QTest::qWaitFor([&]() { return sink->completed.size() >= count; }, 20000);
    }
    ~HostedControl()
    {
        if (point) {
            point->Unadvise(cookie);
            point->Release();
        }
        if (browser) {
            browser->Release();
        }
        window.destroyWindow();
        sink->Release();
    }
};

/** The page's global script object of the control's document. */
IDispatch* scriptOf(IWebBrowser2* browser)
{
    IDispatch* document = nullptr;
    IHTMLDocument* html = nullptr;
    IDispatch* script = nullptr;
    if (SUCCEEDED(browser->get_Document(&document)) && document) {
        if (SUCCEEDED(document->QueryInterface(IID_IHTMLDocument, reinterpret_cast<void**>(&html)))) {
            html->get_Script(&script);
            html->Release();
        }
        document->Release();
    }
    return script;
}

DISPID idOf(IDispatch* object, const QString& name, HRESULT* status = nullptr)
{
    std::u16string text = name.toStdU16String();
    OLECHAR* names[] = {text.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT result = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (status) {
        *status = result;
    }
    return id;
}
} // namespace

class TestWebBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testNavigationEventsWithDispIds();
    void testBackStateAfterSecondPage();
    void testPostBodyAndHeaders();
    void testCancelledNavigationSendsNothing();
    void testDocumentAndScriptObject();
    void testScriptObjectFailures();
    void testNewWindowGoesToHostsControl_data();
    void testNewWindowGoesToHostsControl();
    void testWindowClosingClosesHostWindow_data();
    void testWindowClosingClosesHostWindow();
    void testContextMenuAsksUiHandler();
    void testScriptErrorAsksUiHandler();
    void testServerWindowFound();

private:
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<HostedControl> m_control;
};

void TestWebBrowser::initTestCase()
{
    QVERIFY(AtlAxWinInit());
}

void TestWebBrowser::init()
{
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(400, 300);
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->start());
    m_control = std::make_unique<HostedControl>();
    QVERIFY(m_control->create(static_cast<HWND>(m_parent->winId())));
}

void TestWebBrowser::cleanup()
{
    m_control.reset();
    m_server.reset();
    m_parent.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWebBrowser::testNavigationEventsWithDispIds()
{
    m_server->setPage("/titled", "<html><head><title>Titled</title></head><body>x</body></html>");
    m_control->navigate(m_server->url("/titled").toString());
    QVERIFY(m_control->waitForCompleted(1));
    const QList<DISPID> events = m_control->sink->events;
    QCOMPARE(events.first(), DISPID_BEFORENAVIGATE2);
    QVERIFY(events.indexOf(DISPID_NAVIGATECOMPLETE2) > 0);
    QVERIFY(events.indexOf(DISPID_TITLECHANGE) > events.indexOf(DISPID_BEFORENAVIGATE2));
    QCOMPARE(events.last(), DISPID_DOCUMENTCOMPLETE);
    QCOMPARE(m_control->sink->titles.last(), QStringLiteral("Titled"));
    QCOMPARE(m_control->sink->completed, QStringList {m_server->url("/titled").toString()});
}

void TestWebBrowser::testBackStateAfterSecondPage()
{
    m_server->setPage("/one", "<html><body>one</body></html>");
    m_server->setPage("/two", "<html><body>two</body></html>");
    m_control->navigate(m_server->url("/one").toString());
    QVERIFY(m_control->waitForCompleted(1));
    QVERIFY(m_control->sink->commandStates.isEmpty());
    m_control->navigate(m_server->url("/two").toString());
    QVERIFY(m_control->waitForCompleted(2));
    QCOMPARE(m_control->sink->commandStates, QStringList {QStringLiteral("2 1")});
    QCOMPARE(m_control->browser->GoBack(), S_OK);
    QVERIFY(m_control->waitForCompleted(3));
    QCOMPARE(m_control->sink->commandStates, (QStringList {"2 1", "2 0", "1 1"}));
}

void TestWebBrowser::testPostBodyAndHeaders()
{
    m_server->setPage("/post", "<html><body>posted</body></html>");
    m_control->navigate(m_server->url("/post").toString(), "a=1&b=2",
        QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\nX-Extra: yes"));
    QVERIFY(m_control->waitForCompleted(1));
    QCOMPARE(m_control->sink->postBodies, QList<QByteArray> {"a=1&b=2"});
    const TestHttpServer::Request served = m_server->requests().first();
    QCOMPARE(served.method, QByteArray("POST"));
    QCOMPARE(served.body, QByteArray("a=1&b=2"));
    QCOMPARE(served.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(served.headers.value("x-extra"), QByteArray("yes"));
}

void TestWebBrowser::testCancelledNavigationSendsNothing()
{
    m_server->setPage("/no", "<html><body>no</body></html>");
    m_server->setPage("/yes", "<html><body>yes</body></html>");
    m_control->sink->cancelNavigation = QStringLiteral("/no");
    m_control->navigate(m_server->url("/no").toString());
    m_control->navigate(m_server->url("/yes").toString());
    QVERIFY(m_control->waitForCompleted(1));
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().first().target, QByteArray("/yes"));
}

void TestWebBrowser::testDocumentAndScriptObject()
{
    IDispatch* none = nullptr;
    QCOMPARE(m_control->browser->get_Document(&none), S_FALSE);
    QCOMPARE(none, nullptr);
    m_server->setPage("/script",
        "<html><head><title>T</title></head><body><script>var value = 5;"
        "function add(a, b) { return a + b; } function make() { return { n: 'made' }; }</script></body></html>");
    m_control->navigate(m_server->url("/script").toString());
    QVERIFY(m_control->waitForCompleted(1));

    IDispatch* document = nullptr;
    QCOMPARE(m_control->browser->get_Document(&document), S_OK);
    IHTMLDocument2* html = nullptr;
    QCOMPARE(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html)), S_OK);
    BSTR url = nullptr;
    QCOMPARE(html->get_URL(&url), S_OK);
    QCOMPARE(textOf(url), m_server->url("/script").toString());
    SysFreeString(url);
    html->Release();
    document->Release();

    IDispatch* window = scriptOf(m_control->browser);
    QVERIFY(window);
    // A call: arguments first to last in reverse order in the array.
    VARIANT arguments[2];
    VariantInit(&arguments[0]);
    VariantInit(&arguments[1]);
    arguments[1].vt = VT_I4;
    arguments[1].lVal = 40;
    arguments[0].vt = VT_R8;
    arguments[0].dblVal = 2.5;
    DISPPARAMS params {arguments, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    QCOMPARE(
        window->Invoke(idOf(window, "add"), IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    QCOMPARE(result.vt, VARTYPE(VT_R8));
    QCOMPARE(result.dblVal, 42.5);
    // A property read and write.
    DISPPARAMS noArguments {nullptr, nullptr, 0, 0};
    QCOMPARE(window->Invoke(
                 idOf(window, "value"), IID_NULL, 0, DISPATCH_PROPERTYGET, &noArguments, &result, nullptr, nullptr),
        S_OK);
    QCOMPARE(result.vt, VARTYPE(VT_I4));
    QCOMPARE(result.lVal, 5);
    VARIANT newValue;
    VariantInit(&newValue);
    newValue.vt = VT_BSTR;
    newValue.bstrVal = bstrOf(QStringLiteral("six"));
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put {&newValue, &named, 1, 1};
    QCOMPARE(window->Invoke(idOf(window, "value"), IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
        S_OK);
    VariantClear(&newValue);
    QCOMPARE(window->Invoke(
                 idOf(window, "value"), IID_NULL, 0, DISPATCH_PROPERTYGET, &noArguments, &result, nullptr, nullptr),
        S_OK);
    QCOMPARE(textOf(result.bstrVal), QStringLiteral("six"));
    VariantClear(&result);
    // An object result is a page object of its own.
    QCOMPARE(
        window->Invoke(idOf(window, "make"), IID_NULL, 0, DISPATCH_METHOD, &noArguments, &result, nullptr, nullptr),
        S_OK);
    QCOMPARE(result.vt, VARTYPE(VT_DISPATCH));
    IDispatch* made = result.pdispVal;
    VARIANT member;
    VariantInit(&member);
    QCOMPARE(made->Invoke(idOf(made, "n"), IID_NULL, 0, DISPATCH_PROPERTYGET, &noArguments, &member, nullptr, nullptr),
        S_OK);
    QCOMPARE(textOf(member.bstrVal), QStringLiteral("made"));
    VariantClear(&member);
    VariantClear(&result);
    window->Release();
}

void TestWebBrowser::testScriptObjectFailures()
{
    m_server->setPage(
        "/fails", "<html><body><script>function boom() { throw new Error('boom'); }</script></body></html>");
    m_server->setPage("/next", "<html><body>next</body></html>");
    m_control->navigate(m_server->url("/fails").toString());
    QVERIFY(m_control->waitForCompleted(1));
    IDispatch* window = scriptOf(m_control->browser);
    HRESULT status = S_OK;
    idOf(window, "nothingLikeThis", &status);
    QCOMPARE(status, DISP_E_UNKNOWNNAME);
    DISPPARAMS noArguments {nullptr, nullptr, 0, 0};
    EXCEPINFO exception {};
    const DISPID boom = idOf(window, "boom");
    QCOMPARE(window->Invoke(boom, IID_NULL, 0, DISPATCH_METHOD, &noArguments, nullptr, &exception, nullptr),
        DISP_E_EXCEPTION);
    QVERIFY(textOf(exception.bstrDescription).contains(QStringLiteral("boom")));
    SysFreeString(exception.bstrDescription);
    // The object belongs to its document: after the next navigation it fails instead of reaching another page.
    m_control->navigate(m_server->url("/next").toString());
    QVERIFY(m_control->waitForCompleted(2));
    QVERIFY(FAILED(window->Invoke(boom, IID_NULL, 0, DISPATCH_METHOD, &noArguments, nullptr, nullptr, nullptr)));
    window->Release();
}

void TestWebBrowser::testNewWindowGoesToHostsControl_data()
{
    QTest::addColumn<DWORD>("zone");
    QTest::addColumn<bool>("opens");
    QTest::addRow("trusted sites") << DWORD(URLZONE_TRUSTED) << true;
    QTest::addRow("internet") << DWORD(URLZONE_INTERNET) << false;
}

void TestWebBrowser::testNewWindowGoesToHostsControl()
{
    QFETCH(DWORD, zone);
    QFETCH(bool, opens);
    m_server->setPage("/opener", "<html><body><script>function go() { window.open('/popup'); }</script></body></html>");
    m_server->setPage("/popup", "<html><body>popup</body></html>");
    // Windows opened by script without a click are the trusted zones' privilege.
    ZoneSite* site = ZoneSite::create(nullptr, zone);
    HostedControl opener;
    QVERIFY(opener.create(static_cast<HWND>(m_parent->winId()), static_cast<IServiceProvider*>(site)));
    site->Release();
    // The new window's page goes to a control the host made, which fires the navigation itself.
    QVERIFY(SUCCEEDED(
        m_control->browser->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&opener.sink->newWindowControl))));
    opener.navigate(m_server->url("/opener").toString());
    QVERIFY(opener.waitForCompleted(1));
    IDispatch* window = scriptOf(opener.browser);
    DISPPARAMS noArguments {nullptr, nullptr, 0, 0};
    QCOMPARE(window->Invoke(idOf(window, "go"), IID_NULL, 0, DISPATCH_METHOD, &noArguments, nullptr, nullptr, nullptr),
        S_OK);
    window->Release();
    if (opens) {
        QVERIFY(m_control->waitForCompleted(1));
        QCOMPARE(opener.sink->newWindows, QStringList {m_server->url("/popup").toString()});
        QCOMPARE(m_control->sink->navigations, QStringList {m_server->url("/popup").toString()});
    } else {
        QTest::qWait(200);
        QVERIFY(opener.sink->newWindows.isEmpty());
    }
    int popupRequests = 0;
    for (const TestHttpServer::Request& request : m_server->requests()) {
        popupRequests += request.target == "/popup" ? 1 : 0;
    }
    QCOMPARE(popupRequests, opens ? 1 : 0);
    opener.sink->newWindowControl->Release();
    opener.sink->newWindowControl = nullptr;
}

void TestWebBrowser::testWindowClosingClosesHostWindow_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addRow("cancelled") << true;
    QTest::addRow("not cancelled") << false;
}

void TestWebBrowser::testWindowClosingClosesHostWindow()
{
    QFETCH(bool, cancel);
    m_control->sink->cancelClosing = cancel;
    m_server->setPage("/close", "<html><body><script>function bye() { window.close(); }</script></body></html>");
    m_control->navigate(m_server->url("/close").toString());
    QVERIFY(m_control->waitForCompleted(1));
    IDispatch* window = scriptOf(m_control->browser);
    DISPPARAMS noArguments {nullptr, nullptr, 0, 0};
    QCOMPARE(window->Invoke(idOf(window, "bye"), IID_NULL, 0, DISPATCH_METHOD, &noArguments, nullptr, nullptr, nullptr),
        S_OK);
    window->Release();
    QVERIFY(QTest::qWaitFor([&]() { return m_control->sink->events.contains(DISPID_WINDOWCLOSING); }, 5000));
    if (cancel) {
        QTest::qWait(100);
        QVERIFY(m_control->window.handle() != 0);
    } else {
        QVERIFY(QTest::qWaitFor([&]() { return m_control->window.handle() == 0; }, 5000));
    }
}

void TestWebBrowser::testContextMenuAsksUiHandler()
{
    RecordingUiHandler* handler = RecordingUiHandler::create(nullptr);
    QVERIFY(m_control->setUiHandler(handler));
    m_server->setPage("/menu",
        "<html><body style='margin:0'><input id=i style='position:absolute;left:0;top:0;width:200px;height:40px'>"
        "<p style='position:absolute;left:0;top:100px'>text</p></body></html>");
    m_control->navigate(m_server->url("/menu").toString());
    QVERIFY(m_control->waitForCompleted(1));
    HWND embedding = 0;
    IOleWindow* oleWindow = nullptr;
    QCOMPARE(m_control->browser->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&oleWindow)), S_OK);
    oleWindow->GetWindow(&embedding);
    oleWindow->Release();
    QWidget* server
        = QWidget::find(static_cast<WId>(FindWindowExW(embedding, 0, L"Internet Explorer_Server", nullptr)));
    QVERIFY(server);
    for (const QPoint& at : {QPoint(10, 10), QPoint(300, 250)}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, server->mapToGlobal(at));
        QApplication::sendEvent(server, &event);
    }
    // Over the text input: an editable control; elsewhere the default menu kind.
    QCOMPARE(handler->menus, (QStringList {"2 1", "0 0"}));
    handler->Release();
}

void TestWebBrowser::testScriptErrorAsksUiHandler()
{
    RecordingUiHandler* handler = RecordingUiHandler::create(nullptr);
    QVERIFY(m_control->setUiHandler(handler));
    m_server->setPage("/error",
        "<html><head><title>before</title></head><body><script>undefinedFunction();</script>"
        "<script>document.title = 'after';</script></body></html>");
    m_control->navigate(m_server->url("/error").toString());
    QVERIFY(m_control->waitForCompleted(1));
    QCOMPARE(handler->scriptErrors, 1);
    // The page's other scripts went on.
    QCOMPARE(m_control->sink->titles.last(), QStringLiteral("after"));
    handler->Release();
}

void TestWebBrowser::testServerWindowFound()
{
    IServiceProvider* services = nullptr;
    QCOMPARE(m_control->browser->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services)), S_OK);
    IOleWindow* shellBrowser = nullptr;
    QCOMPARE(services->QueryService(SID_SShellBrowser, IID_IOleWindow, reinterpret_cast<void**>(&shellBrowser)), S_OK);
    services->Release();
    HWND window = 0;
    QCOMPARE(shellBrowser->GetWindow(&window), S_OK);
    shellBrowser->Release();
    wchar_t name[100] = {};
    GetClassNameW(window, name, 100);
    QCOMPARE(QString::fromWCharArray(name), QStringLiteral("Shell Embedding"));
    const HWND server = GetWindow(window, GW_CHILD);
    GetClassNameW(server, name, 100);
    QCOMPARE(QString::fromWCharArray(name), QStringLiteral("Internet Explorer_Server"));
    GetClassNameW(m_control->window.handle(), name, 100);
    QCOMPARE(QString::fromWCharArray(name), QStringLiteral("AtlAxWin140"));
    QCOMPARE(FindWindowExW(m_control->window.handle(), 0, L"shell embedding", nullptr), window);
}

QTEST_MAIN(TestWebBrowser)
#include "TestWebBrowser.moc"
