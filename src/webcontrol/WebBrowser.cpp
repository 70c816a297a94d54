// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/WebBrowser.h"

#include <cstring>

#include <QContextMenuEvent>
#include <QMessageBox>
#include <QNetworkRequest>
#include <QVBoxLayout>
#include <QWebElement>
#include <QWebFrame>
#include <QWebHistory>
#include <QWebHitTestResult>
#include <QWebSettings>

#include "webcontrol/AxHostWindow.h"
#include "webcontrol/ControlContainer.h"
#include "webcontrol/HtmlDocumentObject.h"
#include "webcontrol/HtmlElements.h"
#include "webcontrol/SafeArray.h"
#include "webcontrol/UrlMonSecurity.h"
#include "webcontrol/WebBrowserPage.h"
#include "webcontrol/WebBrowserView.h"
#include "webcontrol/WindowClass.h"

namespace
{
// A private interface id under which a browser object answers with itself.
constexpr IID kIidWebBrowser = {0x4E0B7C52, 0x91D3, 0x4A6F, {0xB8, 0x2C, 0x13, 0x5E, 0x7A, 0x90, 0xC4, 0x6D}};

// The kinds of context menu the control asks its host about.
constexpr DWORD CONTEXT_MENU_DEFAULT = 0;
constexpr DWORD CONTEXT_MENU_IMAGE = 1;
constexpr DWORD CONTEXT_MENU_CONTROL = 2;
constexpr DWORD CONTEXT_MENU_TEXTSELECT = 4;
constexpr DWORD CONTEXT_MENU_ANCHOR = 5;

// The length comes from the string's UTF-16 units, so embedded nulls are kept. The caller owns the
// returned text and frees it, for instance through VariantClear on a variant holding it.
BSTR bstrOf(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
}

QString textOf(BSTR text)
{
    // This reads exactly SysStringLen units rather than stopping at a null, mirroring bstrOf.
    return QString::fromUtf16(text, int(SysStringLen(text)));
}

/** The value a VARIANT argument holds, by reference or not. */
const VARIANT* valueOf(const VARIANT* argument)
{
    // Only one level of indirection is followed. A null argument comes back as null, which every
    // caller checks.
    if (argument && argument->vt == (VT_BYREF | VT_VARIANT)) {
        return argument->pvarVal;
    }
    return argument;
}

// The variant owns its text, so callers must clear it once the event has run.
VARIANT bstrVariant(const QString& text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = bstrOf(text);
    return value;
}

// The wrapper points at a caller's variant without owning it, and clearing the wrapper would free
// nothing. The pointed-to variant must outlive the call and be cleared on its own.
VARIANT byRef(VARIANT* target)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BYREF | VT_VARIANT;
    value.pvarVal = target;
    return value;
}

// This takes over the reference the caller passes in without adding one, so clearing the variant
// releases it. The event code pairs it with frameObject, whose result already carries a reference.
VARIANT dispatchVariant(IDispatch* dispatch)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DISPATCH;
    value.pdispVal = dispatch;
    return value;
}

/** A page element under the pointer, answering the interfaces that tell its kind. */
class ElementObject final : public ComObject<ElementObject, DispatchWithoutTypes<IDispatch>>
{
public:
    explicit ElementObject(const QWebElement& element)
    {
        // A missing type attribute reads as "text", so a plain input counts as a text field. For
        // example, an INPUT with type "Password" lowers to "input" and "password" and sets
        // m_textInput.
        const QString tag = element.tagName().toLower();
        const QString type = element.attribute(QStringLiteral("type"), QStringLiteral("text")).toLower();
        static const QStringList textTypes
            = {QStringLiteral("text"), QStringLiteral("password"), QStringLiteral("search"), QStringLiteral("email"),
                QStringLiteral("url"), QStringLiteral("tel"), QStringLiteral("number")};
        m_textInput = tag == QLatin1String("input") && textTypes.contains(type);
        m_textArea = tag == QLatin1String("textarea");
    }

    IUnknown* interfaceFor(REFIID riid)
    {
        // Each element interface is answered only for the kind of element the object was built
        // from. A host can therefore tell a text field from a text area by asking.
        if (riid == IID_IUnknown || riid == IID_IDispatch || (riid == IID_IHTMLInputTextElement && m_textInput)
            || (riid == IID_IHTMLTextAreaElement && m_textArea)) {
            return static_cast<IDispatch*>(this);
        }
        return nullptr;
    }

    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

private:
    bool m_textInput = false;
    bool m_textArea = false;
};

/** Header lines "Name: value" separated by CR LF onto request. */
void applyHeaders(const QByteArray& headers, QNetworkRequest& request)
{
    // Splitting on LF and trimming both parts drops the CR of a CR LF pair. A line without a
    // colon, or one starting with it, is skipped. For example, "Accept: text/html\r" sets Accept
    // to "text/html".
    for (const QByteArray& line : headers.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        request.setRawHeader(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
}
} // namespace

WebBrowser* WebBrowser::createControl(QWidget* container, ControlContainer* host)
{
    // Without a container there is nothing to hold the control's window, so no object is made.
    if (!container) {
        return nullptr;
    }
    WebBrowser* control = create(nullptr, host);
    // The control's own window holds the server window, as the shell's embedding does.
    auto* embedding = new QWidget(container);
    WindowClass::set(embedding, QStringLiteral("Shell Embedding"));
    // A native window gives GetWindow a real handle to return.
    embedding->setAttribute(Qt::WA_NativeWindow);
    auto* layout = new QVBoxLayout(embedding);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new WebBrowserView(embedding);
    layout->addWidget(view);
    // With a layout, the embedding follows the container's size. Without one, it takes the
    // container's size only once, here.
    if (container->layout()) {
        container->layout()->addWidget(embedding);
    } else {
        embedding->resize(container->size());
    }
    // The view, page and control are tied together before the page is shown. That way the frame
    // signals hookPage connects are in place before anything loads.
    view->setControl(control);
    control->m_embedding = embedding;
    control->m_view = view;
    auto* page = new WebBrowserPage(view);
    control->hookPage(page);
    view->setPage(page);
    embedding->show();
    return control;
}

WebBrowser::WebBrowser(ControlContainer* host)
    : m_host(host)
{
}

// This builds a per-frame object. A set m_topLevel marks it, and most methods then delegate to the
// top-level control or refuse.
WebBrowser::WebBrowser(WebBrowser* topLevel, QWebFrame* frame)
    : m_topLevel(topLevel)
    , m_frame(frame)
{
}

WebBrowser::~WebBrowser()
{
    // closeControl returns at once if it already ran, so an earlier close through ExecWB makes
    // this a no-op.
    closeControl();
}

IUnknown* WebBrowser::interfaceFor(REFIID riid)
{
    // Frame objects answer only the browser interfaces. Events, the window and services belong to
    // the top-level control.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWebBrowser2 || riid == kIidWebBrowser) {
        return static_cast<IWebBrowser2*>(this);
    }
    if (m_topLevel) {
        return nullptr;
    }
    if (riid == IID_IConnectionPointContainer) {
        return static_cast<IConnectionPointContainer*>(this);
    }
    if (riid == IID_IConnectionPoint) {
        return static_cast<IConnectionPoint*>(this);
    }
    if (riid == IID_IOleWindow || riid == IID_IOleInPlaceActiveObject) {
        return static_cast<IOleInPlaceActiveObject*>(this);
    }
    if (riid == IID_IServiceProvider) {
        return static_cast<IServiceProvider*>(this);
    }
    return nullptr;
}

WebBrowser* WebBrowser::of(IUnknown* object)
{
    void* found = nullptr;
    // The private id yields the object only when it is one of these controls, so any other object
    // gives nullptr.
    if (!object || FAILED(object->QueryInterface(kIidWebBrowser, &found)) || !found) {
        return nullptr;
    }
    auto* browser = static_cast<WebBrowser*>(static_cast<IWebBrowser2*>(found));
    // This drops the reference the query added. The result is borrowed and stays valid only while
    // the caller holds its own reference to object.
    browser->Release();
    return browser;
}

void WebBrowser::closeControl()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_host = nullptr;
    // Both maps are moved out and emptied before anything is released, because a release can
    // re-enter Unadvise or the frame callbacks. Those then find empty maps instead of one being
    // walked. The clear is needed because a moved-from map is not guaranteed empty.
    const std::map<DWORD, IDispatch*> sinks = std::move(m_sinks);
    m_sinks.clear();
    for (const auto& sink : sinks) {
        sink.second->Release();
    }
    const std::map<QWebFrame*, WebBrowser*> frames = std::move(m_frames);
    m_frames.clear();
    for (const auto& frame : frames) {
        frame.second->Release();
    }
    if (m_page) {
        // With the control unset, every lambda that hookPage and hookFrame connected sees another
        // control and does nothing.
        m_page->setControl(nullptr);
        m_page->triggerAction(QWebPage::Stop);
    }
    if (m_view) {
        m_view->setControl(nullptr);
    }
    // The windows go with the host's window; one without a host window goes now.
    if (m_embedding && !m_embedding->parentWidget()) {
        m_embedding->deleteLater();
    }
}

HRESULT WebBrowser::GetIDsOfNames(
    REFIID /*riid*/, OLECHAR** /*names*/, UINT /*count*/, LCID /*locale*/, DISPID* /*ids*/)
{
    return E_NOTIMPL;
}

HRESULT WebBrowser::Invoke(DISPID /*member*/, REFIID /*riid*/, LCID /*locale*/, WORD /*flags*/, DISPPARAMS* /*params*/,
    VARIANT* /*result*/, EXCEPINFO* /*exception*/, UINT* /*argumentError*/)
{
    return E_NOTIMPL;
}

HRESULT WebBrowser::GoBack()
{
    // Frame objects never move through history. Without a page or a history entry the call fails.
    if (m_topLevel || !m_page || !m_page->history()->canGoBack()) {
        return E_FAIL;
    }
    m_page->history()->back();
    return S_OK;
}

HRESULT WebBrowser::GoForward()
{
    if (m_topLevel || !m_page || !m_page->history()->canGoForward()) {
        return E_FAIL;
    }
    m_page->history()->forward();
    return S_OK;
}

HRESULT WebBrowser::Refresh()
{
    if (QWebFrame* shown = frame()) {
        // This loads the shown address again as a plain request, so a page reached by POST is
        // fetched without its body. A frame object reloads only its own frame.
        shown->load(shown->url());
        return S_OK;
    }
    return E_FAIL;
}

HRESULT WebBrowser::Stop()
{
    if (m_topLevel) {
        // A frame object stops the whole page, not just its frame.
        return m_topLevel->Stop();
    }
    if (m_page) {
        m_page->triggerAction(QWebPage::Stop);
    }
    return S_OK;
}

HRESULT WebBrowser::get_Document(IDispatch** document)
{
    if (!document) {
        return E_POINTER;
    }
    *document = nullptr;
    QWebFrame* shown = frame();
    // Before its first navigation the control shows no document at all.
    if (!shown || shown->url().isEmpty()) {
        return S_FALSE;
    }
    *document = HtmlDocumentObject::create(nullptr, shown);
    return S_OK;
}

HRESULT WebBrowser::get_LocationURL(BSTR* url)
{
    if (!url) {
        return E_POINTER;
    }
    // Without a frame, the address is an empty text and the call still succeeds.
    QWebFrame* shown = frame();
    *url = bstrOf(shown ? shown->url().toString(QUrl::FullyEncoded) : QString());
    return S_OK;
}

HRESULT WebBrowser::get_Busy(VARIANT_BOOL* busy)
{
    if (!busy) {
        return E_POINTER;
    }
    // Load states live only on the top-level control. A frame object therefore reports whether any
    // frame of the whole page is loading.
    const WebBrowser* top = m_topLevel ? m_topLevel : this;
    bool loading = false;
    for (const auto& state : top->m_frameStates) {
        loading = loading || state.second.loading;
    }
    *busy = loading ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT WebBrowser::Navigate2(
    VARIANT* url, VARIANT* /*flags*/, VARIANT* /*target*/, VARIANT* postData, VARIANT* headers)
{
    const VARIANT* address = valueOf(url);
    QWebFrame* shown = frame();
    // Argument errors come before state errors, so a missing or empty address gives E_INVALIDARG
    // even on a closed control. The flags and target arguments are never read.
    if (!address || address->vt != VT_BSTR || SysStringLen(address->bstrVal) == 0) {
        return E_INVALIDARG;
    }
    if (!shown || m_closed) {
        return E_FAIL;
    }
    // fromUserInput reads the text as a user would type it, so an address without a scheme still
    // becomes a full URL.
    const QUrl target = QUrl::fromUserInput(textOf(address->bstrVal));
    QNetworkRequest request(target);
    QByteArray extraHeaders;
    if (const VARIANT* lines = valueOf(headers); lines && lines->vt == VT_BSTR) {
        extraHeaders = textOf(lines->bstrVal).toUtf8();
        applyHeaders(extraHeaders, request);
    }
    QByteArray body;
    bool post = false;
    if (const VARIANT* data = valueOf(postData); data && data->vt == (VT_ARRAY | VT_UI1) && data->parray) {
        void* bytes = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(data->parray, &bytes))) {
            body = QByteArray(static_cast<const char*>(bytes), int(data->parray->rgsabound[0].cElements));
            SafeArrayUnaccessData(data->parray);
        }
        // Any byte array makes this a POST, even if its data could not be accessed and the body
        // stays empty.
        post = true;
    }
    // A frame object stores these on the top-level control, which is the one beforeNavigate runs
    // on.
    WebBrowser* top = m_topLevel ? m_topLevel : this;
    // The page's navigation request carries neither; the sinks learn them from here.
    top->m_postUrl = target;
    top->m_postBody = body;
    top->m_postHeaders = extraHeaders;
    shown->load(request, post ? QNetworkAccessManager::PostOperation : QNetworkAccessManager::GetOperation, body);
    return S_OK;
}

HRESULT WebBrowser::ExecWB(DWORD command, DWORD /*option*/, VARIANT* /*in*/, VARIANT* /*out*/)
{
    switch (command) {
    case OLECMDID_STOP:
        return Stop();
    case OLECMDID_CLOSE:
        // Only the top-level control can be closed this way.
        if (m_topLevel) {
            return E_INVALIDARG;
        }
        Stop();
        // Closed without asking anyone: the control stays in its window but has no more events.
        closeControl();
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}

HRESULT WebBrowser::get_Visible(VARIANT_BOOL* visible)
{
    // Visibility reads false when there is no embedding window.
    if (!visible) {
        return E_POINTER;
    }
    *visible = m_embedding && m_embedding->isVisible() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT WebBrowser::put_Visible(VARIANT_BOOL visible)
{
    // A frame object has no window of its own to show or hide.
    if (m_topLevel) {
        return E_NOTIMPL;
    }
    if (m_embedding) {
        m_embedding->setVisible(visible != VARIANT_FALSE);
    }
    return S_OK;
}

HRESULT WebBrowser::get_Silent(VARIANT_BOOL* silent)
{
    if (!silent) {
        return E_POINTER;
    }
    *silent = (m_topLevel ? m_topLevel->m_silent : m_silent) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT WebBrowser::put_Silent(VARIANT_BOOL silent)
{
    (m_topLevel ? m_topLevel->m_silent : m_silent) = silent != VARIANT_FALSE;
    return S_OK;
}

HRESULT WebBrowser::EnumConnectionPoints(IEnumConnectionPoints** /*points*/)
{
    return E_NOTIMPL;
}

HRESULT WebBrowser::FindConnectionPoint(REFIID riid, IConnectionPoint** point)
{
    if (!point) {
        return E_POINTER;
    }
    *point = nullptr;
    if (riid != DIID_DWebBrowserEvents2) {
        return CONNECT_E_NOCONNECTION;
    }
    *point = static_cast<IConnectionPoint*>(this);
    // The control is its own single connection point, and the caller receives an added reference
    // to release.
    AddRef();
    return S_OK;
}

HRESULT WebBrowser::GetConnectionInterface(IID* riid)
{
    if (!riid) {
        return E_POINTER;
    }
    *riid = DIID_DWebBrowserEvents2;
    return S_OK;
}

HRESULT WebBrowser::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container) {
        return E_POINTER;
    }
    *container = static_cast<IConnectionPointContainer*>(this);
    AddRef();
    return S_OK;
}

HRESULT WebBrowser::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!sink || !cookie) {
        return E_POINTER;
    }
    if (m_closed) {
        return CONNECT_E_CANNOTCONNECT;
    }
    void* dispatch = nullptr;
    // The query's reference to the dispatch is kept in m_sinks. It is given up in Unadvise or
    // closeControl.
    if (FAILED(sink->QueryInterface(IID_IDispatch, &dispatch)) || !dispatch) {
        return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = m_nextCookie++;
    // Each call takes the next cookie. A sink advised twice therefore gets two cookies and
    // receives each event twice.
    m_sinks.emplace(*cookie, static_cast<IDispatch*>(dispatch));
    return S_OK;
}

HRESULT WebBrowser::Unadvise(DWORD cookie)
{
    const auto sink = m_sinks.find(cookie);
    if (sink == m_sinks.end()) {
        return CONNECT_E_NOCONNECTION;
    }
    IDispatch* dispatch = sink->second;
    // Erasing before the release keeps the map consistent if the release re-enters this control.
    m_sinks.erase(sink);
    dispatch->Release();
    return S_OK;
}

HRESULT WebBrowser::EnumConnections(IEnumConnections** /*connections*/)
{
    return E_NOTIMPL;
}

HRESULT WebBrowser::GetWindow(HWND* window)
{
    if (!window) {
        return E_POINTER;
    }
    *window = m_embedding ? static_cast<HWND>(m_embedding->winId()) : 0;
    // With no embedding, or no handle, the call fails and the window is null.
    return *window ? S_OK : E_FAIL;
}

HRESULT WebBrowser::ContextSensitiveHelp(BOOL /*enterMode*/)
{
    return E_NOTIMPL;
}

HRESULT WebBrowser::TranslateAccelerator(void* /*message*/)
{
    // Keys reach the page through the toolkit's own delivery to the server window, accelerators
    // included; taking one here as well would handle it twice.
    return S_FALSE;
}

HRESULT WebBrowser::QueryService(REFGUID service, REFIID riid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (service == SID_SShellBrowser) {
        // Only the shell browser service is offered. It is answered by the control's own
        // QueryInterface, so riid decides what comes back.
        return QueryInterface(riid, object);
    }
    return E_NOINTERFACE;
}

bool WebBrowser::beforeNavigate(QWebFrame* target, const QNetworkRequest& request)
{
    // A closed control refuses the navigation. A frame object allows it without firing anything.
    if (m_closed || m_topLevel) {
        return !m_closed;
    }
    const QUrl url = request.url();
    VARIANT address = bstrVariant(url.toString(QUrl::FullyEncoded));
    VARIANT flags;
    VariantInit(&flags);
    flags.vt = VT_I4;
    VARIANT frameName = bstrVariant(target == m_page->mainFrame() ? QString() : target->frameName());
    VARIANT postData;
    VariantInit(&postData);
    VARIANT headers;
    VariantInit(&headers);
    // Only the main-frame request for the exact address Navigate2 stored gets that body and
    // headers. m_postUrl is reset right after, so a later navigation to the same address carries
    // neither. For example, a Navigate2 POST to u hands its body to the first main-frame request
    // for u only.
    if (target == m_page->mainFrame() && url == m_postUrl) {
        if (!m_postBody.isEmpty()) {
            postData.vt = VT_ARRAY | VT_UI1;
            postData.parray = SafeArrayCreateVector(VT_UI1, 0, ULONG(m_postBody.size()));
            if (postData.parray) {
                std::memcpy(postData.parray->pvData, m_postBody.constData(), std::size_t(m_postBody.size()));
            }
        }
        headers = bstrVariant(QString::fromUtf8(m_postHeaders));
    }
    m_postUrl = QUrl();
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT cancelArgument;
    VariantInit(&cancelArgument);
    cancelArgument.vt = VT_BYREF | VT_BOOL;
    cancelArgument.pboolVal = &cancel;
    // The event's arguments go in reverse order: the last parameter, Cancel, comes first and the
    // frame's dispatch comes last. Cancel points at the local flag so a sink can set it.
    std::vector<VARIANT> arguments {cancelArgument, byRef(&headers), byRef(&postData), byRef(&frameName), byRef(&flags),
        byRef(&address), dispatchVariant(frameObject(target))};
    fire(DISPID_BEFORENAVIGATE2, arguments);
    // The reference wrappers need no clearing. The dispatch from frameObject and the owned texts
    // and array do.
    VariantClear(&arguments.back());
    VariantClear(&address);
    VariantClear(&frameName);
    VariantClear(&postData);
    VariantClear(&headers);
    // A sink may have closed the control while the event ran, which also refuses the navigation.
    if (cancel != VARIANT_FALSE || m_closed) {
        return false;
    }
    if (target == m_page->mainFrame()) {
        // What the page may do follows the zone of its address: no script in Restricted sites,
        // windows opened by script without a click only in the trusted zones.
        const DWORD zone = zoneOf(url);
        QWebSettings* settings = m_page->settings();
        settings->setAttribute(QWebSettings::JavascriptEnabled, zone != URLZONE_UNTRUSTED);
        // Under zoneOf's own mapping an http address lands in the Internet zone. Script then runs
        // but cannot open windows, since the Internet zone sorts above the trusted one.
        settings->setAttribute(QWebSettings::JavascriptCanOpenWindows, zone <= URLZONE_TRUSTED);
        settings->setAttribute(QWebSettings::JavascriptCanCloseWindows, true);
    }
    return true;
}

bool WebBrowser::newWindow(WebBrowserPage* page, const QUrl& url)
{
    if (m_closed) {
        return false;
    }
    IDispatch* created = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT createdArgument;
    VariantInit(&createdArgument);
    createdArgument.vt = VT_BYREF | VT_DISPATCH;
    createdArgument.ppdispVal = &created;
    VARIANT cancelArgument;
    VariantInit(&cancelArgument);
    cancelArgument.vt = VT_BYREF | VT_BOOL;
    cancelArgument.pboolVal = &cancel;
    VARIANT flags;
    VariantInit(&flags);
    flags.vt = VT_I4;
    VARIANT context = bstrVariant(m_page ? m_page->mainFrame()->url().toString(QUrl::FullyEncoded) : QString());
    VARIANT target = bstrVariant(url.toString(QUrl::FullyEncoded));
    // The arguments are in reverse order again: the new window's dispatch slot is the first event
    // parameter and sits last here. The two addresses go by value.
    std::vector<VARIANT> arguments {target, context, flags, cancelArgument, createdArgument};
    fire(DISPID_NEWWINDOW3, arguments);
    VariantClear(&context);
    VariantClear(&target);
    // If a sink set Cancel, or handed back a dispatch that is not one of these controls, the new
    // window is refused. The reference it handed back is released either way.
    WebBrowser* control = WebBrowser::of(created);
    if (cancel != VARIANT_FALSE || (created && !control)) {
        if (created) {
            created->Release();
        }
        return false;
    }
    if (!control) {
        // Nobody hosts the window: the control opens it by its own means, in a window of its own.
        auto* window = new AxHostWindow;
        window->deleteWithWindow();
        const RECT rect {0, 0, 0, 0};
        IAxWinHostWindow* host = nullptr;
        const HWND handle = window->create(0, rect, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
        // The control is created from the class id in the text. If any step fails, the window is
        // destroyed and the new window refused.
        if (!handle || FAILED(window->queryHost(IID_IAxWinHostWindow, reinterpret_cast<void**>(&host)))
            || FAILED(host->CreateControl(u"{8856F961-340A-11D0-A96B-00C04FD705A2}", handle, nullptr))
            || FAILED(host->QueryControl(IID_IDispatch, reinterpret_cast<void**>(&created)))) {
            if (host) {
                host->Release();
            }
            window->destroyWindow();
            return false;
        }
        host->Release();
        control = WebBrowser::of(created);
    }
    // The new control takes over the page that asked for a window. The reference from the sink or
    // QueryControl is released once that is done.
    control->adoptPage(page);
    created->Release();
    return true;
}

bool WebBrowser::navigateError(QWebFrame* target, const QUrl& url, LONG status)
{
    if (m_closed || m_topLevel || !target) {
        return false;
    }
    // Marking the load failed keeps frameCommitted and frameLoadFinished from firing
    // NavigateComplete2 and DocumentComplete for it.
    m_frameStates[target].failed = true;
    VARIANT address = bstrVariant(url.toString(QUrl::FullyEncoded));
    VARIANT frameName = bstrVariant(target == m_page->mainFrame() ? QString() : target->frameName());
    VARIANT statusCode;
    VariantInit(&statusCode);
    statusCode.vt = VT_I4;
    statusCode.lVal = status;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT cancelArgument;
    VariantInit(&cancelArgument);
    cancelArgument.vt = VT_BYREF | VT_BOOL;
    cancelArgument.pboolVal = &cancel;
    std::vector<VARIANT> arguments {
        cancelArgument, byRef(&statusCode), byRef(&frameName), byRef(&address), dispatchVariant(frameObject(target))};
    fire(DISPID_NAVIGATEERROR, arguments);
    VariantClear(&arguments.back());
    VariantClear(&address);
    VariantClear(&frameName);
    // The caller learns whether a sink set Cancel.
    return cancel != VARIANT_FALSE;
}

void WebBrowser::frameLoadStarted(QWebFrame* target)
{
    FrameState& state = m_frameStates[target];
    // Each load starts from a fresh state, so commit or failure marks from an earlier load do not
    // carry over.
    state = FrameState {};
    state.loading = true;
}

void WebBrowser::frameCommitted(QWebFrame* target)
{
    FrameState& state = m_frameStates[target];
    // The event fires at most once per load, from whichever comes first: the window-cleared signal
    // or frameLoadFinished. It never fires after a failure.
    if (!state.loading || state.committed || state.failed || m_closed) {
        return;
    }
    state.committed = true;
    VARIANT address = bstrVariant(target->url().toString(QUrl::FullyEncoded));
    std::vector<VARIANT> arguments {byRef(&address), dispatchVariant(frameObject(target))};
    fire(DISPID_NAVIGATECOMPLETE2, arguments);
    VariantClear(&arguments.back());
    VariantClear(&address);
    // Back and forward states are worth checking only once the main frame has committed a new
    // document.
    if (m_page && target == m_page->mainFrame()) {
        fireCommandStates();
    }
}

void WebBrowser::frameLoadFinished(QWebFrame* target, bool ok)
{
    // This is a copy, not a reference, because the events fired below may run the frame's
    // destroyed handler, which erases the entry.
    const FrameState state = m_frameStates[target];
    if (!state.loading || state.failed || !ok || m_closed) {
        m_frameStates[target].loading = false;
        return;
    }
    // A document without script has had no window to clear: it is committed by now.
    frameCommitted(target);
    m_frameStates[target].loading = false;
    // A sink of NavigateComplete2 may have closed the control.
    if (m_closed) {
        return;
    }
    VARIANT address = bstrVariant(target->url().toString(QUrl::FullyEncoded));
    std::vector<VARIANT> arguments {byRef(&address), dispatchVariant(frameObject(target))};
    fire(DISPID_DOCUMENTCOMPLETE, arguments);
    VariantClear(&arguments.back());
    VariantClear(&address);
}

void WebBrowser::titleChanged(const QString& title)
{
    std::vector<VARIANT> arguments {bstrVariant(title)};
    fire(DISPID_TITLECHANGE, arguments);
    VariantClear(&arguments.front());
}

void WebBrowser::windowCloseRequested()
{
    if (m_closed) {
        return;
    }
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT cancelArgument;
    VariantInit(&cancelArgument);
    cancelArgument.vt = VT_BYREF | VT_BOOL;
    cancelArgument.pboolVal = &cancel;
    VARIANT isChild;
    VariantInit(&isChild);
    isChild.vt = VT_BOOL;
    // This is the first event parameter, by value. Cancel, the second parameter, comes first in
    // the vector because arguments run in reverse.
    isChild.boolVal = m_host && m_host->isChild() ? VARIANT_TRUE : VARIANT_FALSE;
    std::vector<VARIANT> arguments {cancelArgument, isChild};
    fire(DISPID_WINDOWCLOSING, arguments);
    // m_host and m_closed are checked again because a sink may have closed the control, which
    // clears m_host.
    if (cancel == VARIANT_FALSE && m_host && !m_closed) {
        m_host->postClose();
    }
}

void WebBrowser::scriptError(const QString& message)
{
    IDocHostUIHandlerDispatch* handler = m_host ? m_host->uiHandler() : nullptr;
    IOleCommandTarget* commands = nullptr;
    bool goOn = false;
    if (handler && SUCCEEDED(handler->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&commands)))
        && commands) {
        VARIANT out;
        VariantInit(&out);
        // The host stops the dialog only by answering S_OK with a true boolean. Any other answer,
        // including a failure, lets the dialog show.
        goOn = commands->Exec(nullptr, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, &out) == S_OK && out.vt == VT_BOOL
            && out.boolVal != VARIANT_FALSE;
        VariantClear(&out);
        commands->Release();
    }
    // In silent mode, or without a view, nothing is shown.
    if (goOn || m_silent || !m_view) {
        return;
    }
    // Not modal: the page's scripts go on while the dialog shows.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Script error"),
        QStringLiteral("An error has occurred in the script on this page.\n\n%1").arg(message), QMessageBox::Ok,
        m_view);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

bool WebBrowser::contextMenuRequested(QContextMenuEvent* event)
{
    IDocHostUIHandlerDispatch* handler = m_host ? m_host->uiHandler() : nullptr;
    if (!handler || !m_page) {
        return false;
    }
    const QWebHitTestResult hit = m_page->mainFrame()->hitTestContent(event->pos());
    DWORD kind = CONTEXT_MENU_DEFAULT;
    // The checks go in priority order: an editable field first, then a link, then an image, then a
    // selection. A linked image therefore counts as an anchor.
    if (hit.isContentEditable()) {
        kind = CONTEXT_MENU_CONTROL;
    } else if (!hit.linkUrl().isEmpty()) {
        kind = CONTEXT_MENU_ANCHOR;
    } else if (!hit.imageUrl().isEmpty()) {
        kind = CONTEXT_MENU_IMAGE;
    } else if (hit.isContentSelected()) {
        kind = CONTEXT_MENU_TEXTSELECT;
    }
    ElementObject* element = hit.element().isNull() ? nullptr : ElementObject::create(nullptr, hit.element());
    HRESULT answer = S_FALSE;
    const QPoint global = event->globalPos();
    // The coordinates are the screen position. The host gets the element only for this call and
    // must add its own reference to keep it.
    const HRESULT handled = handler->ShowContextMenu(kind, DWORD(global.x()), DWORD(global.y()), nullptr,
        element ? static_cast<IDispatch*>(element) : nullptr, &answer);
    if (element) {
        element->Release();
    }
    // S_OK with S_OK: the host showed its own menu or none; anything else leaves the default.
    return handled == S_OK && answer == S_OK;
}

QWebFrame* WebBrowser::frame() const
{
    if (m_topLevel) {
        // A frame object answers for its own frame. The top-level control answers for the main
        // frame, or null without a page.
        return m_frame;
    }
    return m_page ? m_page->mainFrame() : nullptr;
}

void WebBrowser::hookPage(WebBrowserPage* page)
{
    m_page = page;
    page->setControl(this);
    hookFrame(page->mainFrame());
    // Each lambda checks that the page still belongs to this control. After adoptPage or
    // closeControl moves the page on, the old connections do nothing.
    page->keep(QObject::connect(page, &QWebPage::frameCreated, page, [this, page](QWebFrame* created) {
        if (page->control() == this) {
            hookFrame(created);
        }
    }));
    // Only the main frame's title is reported.
    page->keep(QObject::connect(page->mainFrame(), &QWebFrame::titleChanged, page, [this, page](const QString& title) {
        if (page->control() == this) {
            titleChanged(title);
        }
    }));
}

void WebBrowser::hookFrame(QWebFrame* target)
{
    WebBrowserPage* page = m_page;
    page->keep(QObject::connect(target, &QWebFrame::loadStarted, page, [this, page, target]() {
        if (page->control() == this) {
            frameLoadStarted(target);
        }
    }));
    page->keep(QObject::connect(target, &QWebFrame::javaScriptWindowObjectCleared, page, [this, page, target]() {
        if (page->control() == this) {
            frameCommitted(target);
        }
    }));
    page->keep(QObject::connect(target, &QWebFrame::loadFinished, page, [this, page, target](bool ok) {
        if (page->control() == this) {
            frameLoadFinished(target, ok);
        }
    }));
    // When a frame goes, its state and the frame object's reference held in m_frames go with it.
    page->keep(QObject::connect(target, &QObject::destroyed, page, [this, page, target]() {
        if (page->control() != this) {
            return;
        }
        m_frameStates.erase(target);
        const auto known = m_frames.find(target);
        if (known != m_frames.end()) {
            WebBrowser* browser = known->second;
            m_frames.erase(known);
            browser->Release();
        }
    }));
}

void WebBrowser::adoptPage(WebBrowserPage* page)
{
    if (!m_view || m_closed) {
        return;
    }
    // A fresh control that never navigated: its own page makes way for the new window's.
    QPointer<WebBrowserPage> previous = m_page;
    // The QPointer turns null if the old page was deleted meanwhile, so nothing is deleted twice.
    if (previous) {
        previous->setControl(nullptr);
    }
    // The frames of the page that goes are no frames of this control any more.
    const std::map<QWebFrame*, WebBrowser*> frames = std::move(m_frames);
    // The old frame objects are released only after both maps are emptied, for the same re-entry
    // reason as in closeControl.
    m_frames.clear();
    m_frameStates.clear();
    for (const auto& frame : frames) {
        frame.second->Release();
    }
    // Parenting the page to the view ties its lifetime to the view.
    page->setParent(m_view);
    hookPage(page);
    // The view deletes a page of its own that it no longer shows.
    m_view->setPage(page);
    // This check keeps a page that already belonged to this control from being deleted when it is
    // adopted again.
    if (previous && previous != page) {
        previous->deleteLater();
    }
}

IDispatch* WebBrowser::frameObject(QWebFrame* target)
{
    // The main frame, or no frame, is the control itself. Each call hands out an added reference
    // the caller must release.
    if (!target || (m_page && target == m_page->mainFrame())) {
        AddRef();
        return static_cast<IWebBrowser2*>(this);
    }
    auto known = m_frames.find(target);
    if (known == m_frames.end()) {
        // Frame objects are made on demand and kept in m_frames. The map holds the creation's
        // reference until the frame is destroyed, the page changes or the control closes.
        known = m_frames.emplace(target, WebBrowser::create(nullptr, this, target)).first;
    }
    known->second->AddRef();
    return static_cast<IWebBrowser2*>(known->second);
}

void WebBrowser::fire(DISPID event, std::vector<VARIANT>& reversedArguments)
{
    if (m_closed || m_sinks.empty()) {
        return;
    }
    // A sink may close the control, or disconnect itself, while the event runs.
    AddRef();
    // Each sink is copied with a reference of its own. An Unadvise during the call can then
    // neither break this loop nor free a sink still to be called.
    std::vector<IDispatch*> sinks;
    for (const auto& sink : m_sinks) {
        sink.second->AddRef();
        sinks.push_back(sink.second);
    }
    // Arguments are given in the reverse order the dispatch convention uses, with no named
    // arguments. Results and exceptions are ignored.
    DISPPARAMS params {reversedArguments.data(), nullptr, UINT(reversedArguments.size()), 0};
    for (IDispatch* sink : sinks) {
        // Once a sink closes the control, the remaining sinks are skipped but still released.
        if (!m_closed) {
            sink->Invoke(event, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        }
        sink->Release();
    }
    Release();
}

void WebBrowser::fireCommandStates()
{
    if (!m_page) {
        return;
    }
    const bool back = m_page->history()->canGoBack();
    const bool forward = m_page->history()->canGoForward();
    const auto fireState = [this](LONG command, bool enable) {
        VARIANT commandArgument;
        VariantInit(&commandArgument);
        commandArgument.vt = VT_I4;
        commandArgument.lVal = command;
        VARIANT enableArgument;
        VariantInit(&enableArgument);
        enableArgument.vt = VT_BOOL;
        enableArgument.boolVal = enable ? VARIANT_TRUE : VARIANT_FALSE;
        // Enable is placed before the command because the command is the first event parameter.
        std::vector<VARIANT> arguments {enableArgument, commandArgument};
        fire(DISPID_COMMANDSTATECHANGE, arguments);
    };
    // Each state fires only when it changes. The cached flags start from their member defaults and
    // follow the history after each main-frame commit.
    if (back != m_canGoBack) {
        m_canGoBack = back;
        fireState(CSC_NAVIGATEBACK, back);
    }
    if (forward != m_canGoForward) {
        m_canGoForward = forward;
        fireState(CSC_NAVIGATEFORWARD, forward);
    }
}

DWORD WebBrowser::zoneOf(const QUrl& url)
{
    // The host's site decides first, through its security manager. Any answer other than S_OK
    // leaves the control's own mapping to decide.
    IUnknown* site = m_host ? m_host->site() : nullptr;
    IServiceProvider* services = nullptr;
    DWORD zone = URLZONE_INTERNET;
    bool mapped = false;
    if (site && SUCCEEDED(site->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services)))
        && services) {
        IInternetSecurityManager* security = nullptr;
        if (SUCCEEDED(services->QueryService(
                SID_SInternetSecurityManager, IID_IInternetSecurityManager, reinterpret_cast<void**>(&security)))
            && security) {
            const std::wstring address = url.toString(QUrl::FullyEncoded).toStdWString();
            mapped = security->MapUrlToZone(address.c_str(), &zone, 0) == S_OK;
            security->Release();
        }
        services->Release();
    }
    if (!mapped) {
        // The control's own mapping: local files and blank pages are this machine's, all else the Internet.
        const QString scheme = url.scheme().toLower();
        // For example, a file address, about:blank or an address with no scheme is the local
        // machine. Any http or https address is the Internet.
        zone = scheme == QLatin1String("file") || scheme == QLatin1String("about") || scheme.isEmpty()
            ? URLZONE_LOCAL_MACHINE
            : URLZONE_INTERNET;
    }
    return zone;
}
