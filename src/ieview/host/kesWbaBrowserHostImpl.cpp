// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/host/kesWbaBrowserHostImpl.h"

#include "ieview/host/kesWbaBrowserImpl.h"
#include "ieview/host/kesWbaFrameImpl.h"
#include "ieview/host/kesWbaIDocHostUIHandlerDispatchImpl.h"
#include "ieview/host/kesWebBrowserContainerSite.h"
#include "ieview/messages/kesWindowsMessagePreProcessManager.h"
#include "ieview/protocol/kesWbaRequestImpl.h"
#include "ieview/script/kesIeJsConversions.h"
#include "ieview/script/kesIeJsObjectFromWbaJsObject.h"
#include "ieview/setup/WindowRectImpl.h"
#include "ieview/setup/kesWbaBrowserSettingsImpl.h"
#include "ieview/setup/kesWbaWindowInfoImpl.h"
#include "wba/App.h"
#include "wba/Client.h"
#include "wba/LifeSpanHandler.h"
#include "wba/LoadHandler.h"
#include "wba/RequestHandler.h"
#include "wba/WindowHandleImpl.h"
#include "webcontrol/OleEmbedding.h"

namespace
{
// The class identifier handed to CreateControl to make the browser control inside the host window.
constexpr OLECHAR kWebBrowserClassId[] = u"{8856F961-340A-11D0-A96B-00C04FD705A2}";
constexpr wchar_t kBlankPage[] = L"about:blank";
// A child window is made when a parent is given, otherwise an overlapped top-level one. Both
// styles clip children.
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
constexpr DWORD kTopLevelStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN;

// The text of a BSTR variant. An absent value or any other type gives an empty string.
std::wstring textOf(const VARIANT* value)
{
    return value && value->vt == VT_BSTR ? kesIeJsConversions::wideFromBstr(value->bstrVal) : std::wstring();
}
} // namespace

kesWbaBrowserHostImpl::kesWbaBrowserHostImpl(std::shared_ptr<WBA::App> app, std::shared_ptr<WBA::Client> client,
    std::weak_ptr<kesWindowsMessagePreProcessManager> preProcessors)
    : app(std::move(app))
    , client(std::move(client))
    , preProcessors(std::move(preProcessors))
{
}

kesWbaBrowserHostImpl::~kesWbaBrowserHostImpl()
{
    // closing is set and the destroyed handler cleared before destroyWindow, so windowDestroyed
    // does not run while the host is being destroyed.
    closing = true;
    disconnect();
    hostWindow.setDestroyedHandler(nullptr);
    hostWindow.destroyWindow();
    // uiHandler may already have been released and nulled by release. The site is held until here.
    if (uiHandler) {
        uiHandler->Release();
    }
    if (containerSite) {
        containerSite->Release();
    }
}

bool kesWbaBrowserHostImpl::create(HWND parent, const RECT& rect, const std::wstring& url)
{
    // A host makes one browser at a time. create fails while an earlier browser object is still
    // alive.
    if (!browser.expired()) {
        return false;
    }
    const HWND window = hostWindow.create(parent, rect, parent ? kChildStyle : kTopLevelStyle);
    if (!window) {
        return false;
    }
    IAxWinHostWindow* axHost = nullptr;
    // A failure after the window exists returns false without destroying the window; the
    // destructor takes it down.
    if (FAILED(hostWindow.queryHost(IID_IAxWinHostWindow, reinterpret_cast<void**>(&axHost))) || !axHost) {
        return false;
    }
    if (FAILED(axHost->CreateControl(kWebBrowserClassId, window, nullptr))) {
        axHost->Release();
        return false;
    }
    // The first navigation, if any, goes through a temporary frame wrapper over a separate
    // IWebBrowser2 reference, which is released right after.
    if (!url.empty() && url != kBlankPage) {
        IWebBrowser2* first = nullptr;
        if (SUCCEEDED(axHost->QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&first))) && first) {
            kesWbaFrameImpl(first, true).LoadUrl(url);
            first->Release();
        }
    }
    // The site is given to the host window as its IServiceProvider. containerSite keeps this
    // host's own reference until the destructor.
    containerSite = kesWebBrowserContainerSite::create(nullptr);
    IObjectWithSite* withSite = nullptr;
    if (SUCCEEDED(hostWindow.queryHost(IID_IObjectWithSite, reinterpret_cast<void**>(&withSite))) && withSite) {
        withSite->SetSite(static_cast<IServiceProvider*>(containerSite));
        withSite->Release();
    }
    uiHandler = kesWbaIDocHostUIHandlerDispatchImpl::create(nullptr, client, nullptr);
    // uiHandler takes over the host window's UI handling. It learns its browser and its external
    // object later in create.
    axHost->SetExternalUIHandler(uiHandler);
    IWebBrowser2* webBrowser = nullptr;
    const HRESULT hasBrowser = axHost->QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&webBrowser));
    axHost->Release();
    if (FAILED(hasBrowser) || !webBrowser) {
        return false;
    }
    webBrowser->put_Silent(VARIANT_TRUE);
    // A control that offers no DWebBrowserEvents2 makes create fail, and the control reference is
    // dropped first.
    if (!connectTo(webBrowser)) {
        webBrowser->Release();
        return false;
    }
    // shared_from_this needs the host to be owned by a shared_ptr already, so create must only run
    // on a shared-owned host. The receiver pointer passed on shares ownership with the host while
    // pointing at its event-sink base.
    const std::shared_ptr<kesWbaBrowserHostImpl> self = shared_from_this();
    const auto created = std::make_shared<kesWbaBrowserImpl>(
        self, webBrowser, nullptr, std::shared_ptr<kesIeWebBrowserEventsReceiver>(self, this));
    webBrowser->Release();
    // The browser is kept only weakly. Once every holder of created lets go, browser expires and
    // create may run again.
    browser = created;
    uiHandler->setBrowser(browser);
    // From here on, a destroyed window ends the browser through windowDestroyed.
    hostWindow.setDestroyedHandler([this]() { windowDestroyed(); });
    if (WBA::LifeSpanHandler* handler = client ? client->GetLifeSpanHandler() : nullptr) {
        handler->OnAfterCreated(created);
    }
    if (app && uiHandler) {
        // The app's external object for this browser is wrapped as an IDispatch and passed to the
        // handler. The wrap's own reference is then dropped.
        if (IDispatch* external = kesIeJsObjectFromWbaJsObject::wrap(app->GetExternalJsObject(created, nullptr))) {
            uiHandler->setExternal(external);
            external->Release();
        }
    }
    // The server window is looked up at the first event rather than here; see
    // registerServerWindow.
    serverWindowPending = true;
    return true;
}

std::shared_ptr<WBA::WindowHandle> kesWbaBrowserHostImpl::GetWindowHandle()
{
    auto handle = std::make_shared<WBA::WindowHandleImpl>();
    handle->SetHandle(hostWindow.handle());
    return handle;
}

bool kesWbaBrowserHostImpl::SetExternalJsObject(std::shared_ptr<WBA::JsObject> object)
{
    if (!uiHandler) {
        return false;
    }
    // Only a non-null wrap carries a reference of its own to drop.
    IDispatch* external = kesIeJsObjectFromWbaJsObject::wrap(object);
    uiHandler->setExternal(external);
    if (external) {
        external->Release();
    }
    // The handler keeps it, but the control never asks for it: no page sees it as "external".
    return false;
}

void kesWbaBrowserHostImpl::CloseBrowser(bool force)
{
    // The hold keeps the host alive through the close, because release drops references that may
    // own it.
    const std::shared_ptr<kesWbaBrowserHostImpl> hold = shared_from_this();
    const auto living = std::dynamic_pointer_cast<kesWbaBrowserImpl>(browser.lock());
    // Nothing happens once the browser is gone or a close is already under way.
    if (!living || closing) {
        return;
    }
    if (WBA::LifeSpanHandler* handler = client ? client->GetLifeSpanHandler() : nullptr) {
        // When DoClose answers true the close stops here, unless force is set. Otherwise the
        // handler gets OnBeforeClose before anything is torn down.
        if (handler->DoClose(living) && !force) {
            return;
        }
        closing = true;
        handler->OnBeforeClose(living);
    }
    closing = true;
    // Loading is stopped and the control is told to close without prompting, before release
    // destroys the window.
    if (IWebBrowser2* control = living->control()) {
        control->Stop();
        control->ExecWB(OLECMDID_STOP, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, nullptr);
        control->ExecWB(OLECMDID_CLOSE, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, nullptr);
        control->put_Visible(VARIANT_FALSE);
    }
    release(living);
}

void kesWbaBrowserHostImpl::NotifyMoveOrResizeStarted()
{
}

HRESULT kesWbaBrowserHostImpl::BeforeNavigate2(IDispatch* dispatch, VARIANT* url, VARIANT* /*flags*/,
    VARIANT* /*targetFrame*/, VARIANT* /*postData*/, VARIANT* /*headers*/, VARIANT_BOOL* cancel)
{
    // Each event first retries any pending server-window registration.
    registerServerWindow();
    // The host sees every navigation as a plain GET, whatever it carries.
    auto request = std::make_shared<kesWbaRequestImpl>();
    // Only the URL is carried over; flags, frame, post data and headers are not given to the
    // handler.
    request->SetUrl(textOf(url));
    request->SetMethod(L"GET");
    *cancel = VARIANT_FALSE;
    WBA::RequestHandler* handler = client ? client->GetRequestHandler() : nullptr;
    if (!handler) {
        return S_OK;
    }
    const BrowserAndFrame target = browserAndFrameOf(dispatch);
    // OnBeforeBrowse is asked only when the event's dispatch is a browser, and a true answer
    // cancels. Otherwise OnBeforeResourceLoad decides cancel.
    if (target.first && handler->OnBeforeBrowse(target.first, target.second, request)) {
        *cancel = VARIANT_TRUE;
        return S_OK;
    }
    *cancel = handler->OnBeforeResourceLoad(request) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT kesWbaBrowserHostImpl::NavigateComplete2(IDispatch* dispatch, VARIANT* url)
{
    registerServerWindow();
    const BrowserAndFrame target = browserAndFrameOf(dispatch);
    if (!target.first) {
        return S_OK;
    }
    if (WBA::LoadHandler* handler = client ? client->GetLoadHandler() : nullptr) {
        // Load start is reported when a navigation completes, not when it begins.
        handler->OnLoadStart(target.first, target.second);
    }
    WBA::RequestHandler* requests = client ? client->GetRequestHandler() : nullptr;
    if (requests && url && url->vt == VT_BSTR) {
        // The frame's current URL is compared with the event's. A frame showing one address that
        // completes at another is reported through OnResourceRedirect(old, new).
        const std::wstring frameUrl = target.second->GetUrl();
        std::wstring newUrl = textOf(url);
        if (frameUrl != newUrl) {
            requests->OnResourceRedirect(target.first, target.second, frameUrl, newUrl);
        }
    }
    return S_OK;
}

HRESULT kesWbaBrowserHostImpl::NavigateError(
    IDispatch* dispatch, VARIANT* url, VARIANT* /*targetFrame*/, VARIANT* statusCode, VARIANT_BOOL* cancel)
{
    registerServerWindow();
    WBA::LoadHandler* handler = client ? client->GetLoadHandler() : nullptr;
    if (!handler) {
        *cancel = VARIANT_FALSE;
        return S_OK;
    }
    const BrowserAndFrame target = browserAndFrameOf(dispatch);
    if (!target.first) {
        // With a handler but no browser behind the event, the answer is E_INVALIDARG and cancel is
        // not written.
        return E_INVALIDARG;
    }
    // The status is read as a long whatever its variant type, and a missing status gives 0. The
    // error text passed on is empty.
    const std::int32_t status = statusCode ? statusCode->lVal : 0;
    *cancel = handler->OnLoadError(target.first, target.second, status, std::wstring(), textOf(url)) ? VARIANT_TRUE
                                                                                                     : VARIANT_FALSE;
    return S_OK;
}

HRESULT kesWbaBrowserHostImpl::DocumentComplete(IDispatch* dispatch, VARIANT* /*url*/)
{
    registerServerWindow();
    WBA::LoadHandler* handler = client ? client->GetLoadHandler() : nullptr;
    if (!handler) {
        return S_OK;
    }
    const BrowserAndFrame target = browserAndFrameOf(dispatch);
    if (target.first) {
        // OnLoadEnd always receives 200 here, for every frame that finishes.
        handler->OnLoadEnd(target.first, target.second, 200);
    }
    return S_OK;
}

HRESULT kesWbaBrowserHostImpl::NewWindow3(
    IDispatch** dispatch, VARIANT_BOOL* cancel, DWORD /*flags*/, BSTR /*contextUrl*/, BSTR url)
{
    WBA::LifeSpanHandler* handler = client ? client->GetLifeSpanHandler() : nullptr;
    const std::shared_ptr<WBA::Browser> opener = browser.lock();
    // With no life-span handler or no living browser, the control is left to open the popup its
    // own way.
    if (!handler || !opener) {
        *cancel = VARIANT_FALSE;
        return S_OK;
    }
    RECT placement {0, 0, 0, 0};
    // The popup starts at the host window's screen rectangle, and OnBeforePopup may change
    // windowInfo. A failed GetWindowRect leaves all zeros.
    GetWindowRect(hostWindow.handle(), &placement);
    auto windowInfo = std::make_shared<kesWbaWindowInfoImpl>();
    auto rect = std::make_shared<WindowRectImpl>();
    rect->Set(placement.left, placement.top, placement.right - placement.left, placement.bottom - placement.top);
    windowInfo->SetAsChild(nullptr, rect);
    kesWbaBrowserSettingsImpl settings;
    std::shared_ptr<WBA::Client> popupClient;
    // A true answer from OnBeforePopup blocks the popup.
    if (handler->OnBeforePopup(opener, opener->GetMainFrame(), kesIeJsConversions::wideFromBstr(url), std::wstring(),
            *windowInfo, popupClient, settings)) {
        *cancel = VARIANT_TRUE;
        return S_OK;
    }
    // The popup's host makes no navigation of its own: the control loads the page into it once,
    // with the request the page made (a POST keeps its body).
    auto popup = std::make_shared<kesWbaBrowserHostImpl>(app, popupClient ? popupClient : client, preProcessors);
    const RECT popupRect {windowInfo->left(), windowInfo->top(), windowInfo->right(), windowInfo->bottom()};
    IDispatch* created = nullptr;
    // The empty URL means create starts no navigation of its own in the popup.
    if (!popup->create(windowInfo->parent(), popupRect, std::wstring())
        || FAILED(popup->hostWindow.queryControl(IID_IDispatch, reinterpret_cast<void**>(&created))) || !created) {
        // A window the host program never saw created is not opened by other means either.
        *cancel = VARIANT_TRUE;
        return S_OK;
    }
    *dispatch = created;
    *cancel = VARIANT_FALSE;
    return S_OK;
}

HRESULT kesWbaBrowserHostImpl::WindowClosing(VARIANT_BOOL /*isChild*/, VARIANT_BOOL* cancel)
{
    // The control never closes by itself.
    *cancel = VARIANT_TRUE;
    WBA::LifeSpanHandler* handler = client ? client->GetLifeSpanHandler() : nullptr;
    const std::shared_ptr<WBA::Browser> living = browser.lock();
    // A DoClose of true leaves closing to the handler. Otherwise the host window is asked to
    // close.
    if (handler && living && handler->DoClose(living)) {
        return S_OK;
    }
    hostWindow.postClose();
    return S_OK;
}

std::shared_ptr<void> kesWbaBrowserHostImpl::holdDuringEvent()
{
    // The pointer is taken through weak_from_this, so a host being destroyed, or never
    // shared-owned, gives null rather than throwing.
    return weak_from_this().lock();
}

void kesWbaBrowserHostImpl::registerServerWindow()
{
    // Registration succeeds at most once. It stays pending while no server window is found, and is
    // dropped for good if the pre-processor table is gone.
    if (!serverWindowPending) {
        return;
    }
    serverWindowPending = false;
    const std::shared_ptr<kesWindowsMessagePreProcessManager> table = preProcessors.lock();
    if (!table) {
        return;
    }
    const HWND server = hostWindow.findServerWindow();
    if (server) {
        hostWindow.registerServerWindow(table, server);
    } else {
        serverWindowPending = true;
    }
}

kesWbaBrowserHostImpl::BrowserAndFrame kesWbaBrowserHostImpl::browserAndFrameOf(IDispatch* dispatch)
{
    // Identity is compared through IUnknown, since the event's dispatch and the stored control may
    // be different pointers to one object.
    IWebBrowser2* eventBrowser = nullptr;
    if (!dispatch || FAILED(dispatch->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&eventBrowser)))
        || !eventBrowser) {
        return BrowserAndFrame();
    }
    const auto topLevel = std::dynamic_pointer_cast<kesWbaBrowserImpl>(browser.lock());
    IWebBrowser2* topControl = topLevel ? topLevel->control() : nullptr;
    IUnknown* eventIdentity = nullptr;
    IUnknown* topIdentity = nullptr;
    eventBrowser->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&eventIdentity));
    if (topControl) {
        topControl->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&topIdentity));
    }
    const bool isTop = eventIdentity && eventIdentity == topIdentity;
    if (eventIdentity) {
        eventIdentity->Release();
    }
    if (topIdentity) {
        topIdentity->Release();
    }
    BrowserAndFrame found;
    // A fresh browser and frame pair is made for each event. For a sub-frame the browser also gets
    // the top control; for the top control it gets none.
    found.first = std::make_shared<kesWbaBrowserImpl>(shared_from_this(), eventBrowser, isTop ? nullptr : topControl,
        std::shared_ptr<kesIeWebBrowserEventsReceiver>(shared_from_this(), this));
    found.second = std::make_shared<kesWbaFrameImpl>(eventBrowser, isTop);
    eventBrowser->Release();
    return found;
}

void kesWbaBrowserHostImpl::windowDestroyed()
{
    // A close begun elsewhere has already told the handlers.
    if (closing) {
        return;
    }
    const std::shared_ptr<kesWbaBrowserHostImpl> hold = shared_from_this();
    const auto living = std::dynamic_pointer_cast<kesWbaBrowserImpl>(browser.lock());
    if (!living) {
        return;
    }
    closing = true;
    // The host program learns of every browser that ends, also of one whose window closed.
    if (WBA::LifeSpanHandler* handler = client ? client->GetLifeSpanHandler() : nullptr) {
        handler->OnBeforeClose(living);
    }
    release(living);
}

void kesWbaBrowserHostImpl::release(const std::shared_ptr<kesWbaBrowserImpl>& ended)
{
    // Events are cut first, so nothing reaches the handlers while the rest is undone.
    disconnect();
    ended->detach();
    if (uiHandler) {
        uiHandler->Release();
        uiHandler = nullptr;
    }
    browser.reset();
    // Dropping client and app ends this host's share in them. The destroyed handler is cleared
    // before the window goes, so windowDestroyed is not entered again.
    client.reset();
    app.reset();
    hostWindow.setDestroyedHandler(nullptr);
    hostWindow.destroyWindow();
}
