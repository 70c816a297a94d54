// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineBrowser.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebFrame>
#include <QWebHistory>
#include <QWebHitTestResult>
#include <QWebSettings>
#include <QWindow>

#include "engine/CefContextMenuHandler.h"
#include "engine/CefDragHandler.h"
#include "engine/CefEngineApi.h"
#include "engine/CefGeolocationHandler.h"
#include "engine/CefLifeSpanHandler.h"
#include "engine/CefLoadHandler.h"
#include "engine/Engine.h"
#include "engine/EngineBrowserHost.h"
#include "engine/EngineContextMenuParams.h"
#include "engine/EngineDragData.h"
#include "engine/EngineFrame.h"
#include "engine/EngineGeolocationCallback.h"
#include "engine/EngineMenuModel.h"
#include "engine/EngineNetworkAccessManager.h"
#include "engine/EnginePage.h"
#include "engine/EngineTask.h"
#include "engine/EngineV8Context.h"
#include "engine/EngineView.h"

namespace
{

// Size of a top-level browser window whose window info gives none.
constexpr int kDefaultWindowWidth = 800;
constexpr int kDefaultWindowHeight = 600;

// A state other than enabled or disabled leaves the attribute as the page's settings already have
// it.
void applyState(QWebSettings* settings, QWebSettings::WebAttribute attribute, cef_state_t state)
{
    if (state == STATE_ENABLED) {
        settings->setAttribute(attribute, true);
    } else if (state == STATE_DISABLED) {
        settings->setAttribute(attribute, false);
    }
}

} // namespace

// The page is attached and the browser is added to the engine before OnAfterCreated, so the
// handler already finds the browser in the engine's list and can reach its main frame. When page
// is null, a fresh EnginePage is made without a parent, and attach then parents it to the view.
CefRefPtr<EngineBrowser> EngineBrowser::create(Engine& engine, const CefWindowInfo& windowInfo,
    CefRefPtr<CefClient> client, const CefBrowserSettings& settings, EnginePage* page, bool popup)
{
    CefRefPtr<EngineBrowser> browser = new EngineBrowser(engine.nextBrowserId(), std::move(client), settings, popup);
    browser->attach(page ? page : new EnginePage(engine, nullptr), windowInfo);
    engine.addBrowser(browser);
    if (CefRefPtr<CefLifeSpanHandler> handler = browser->m_client->GetLifeSpanHandler()) {
        handler->OnAfterCreated(browser);
    }
    return browser;
}

EngineBrowser::EngineBrowser(int id, CefRefPtr<CefClient> client, const CefBrowserSettings& settings, bool popup)
    : m_id(id)
    , m_client(std::move(client))
    , m_settings(settings)
    , m_popup(popup)
{
}

// parent_window is looked up first as a widget of this process and then as a foreign native
// window. A zero handle makes the view a top-level window.
void EngineBrowser::attach(EnginePage* page, const CefWindowInfo& windowInfo)
{
    QWidget* parent = windowInfo.parent_window ? QWidget::find(static_cast<WId>(windowInfo.parent_window)) : nullptr;
    auto* view = new EngineView(parent);
    if (!parent && windowInfo.parent_window) {
        // A window of another toolkit or process: embed the view's native window into it.
        m_foreignParent = QWindow::fromWinId(static_cast<WId>(windowInfo.parent_window));
        if (m_foreignParent) {
            view->setWindowFlags(Qt::FramelessWindowHint);
            view->setAttribute(Qt::WA_NativeWindow);
            // winId() creates the native window now, so windowHandle() on the next line is not
            // null.
            view->winId();
            view->windowHandle()->setParent(m_foreignParent);
        }
    }
    // The page becomes a child of the view and goes when the view is deleted; m_page, a QPointer,
    // then turns null.
    page->setParent(view);
    page->setBrowser(this);
    view->setPage(page);
    view->setBrowser(this);
    m_view = view;
    m_page = page;

    QWebSettings* settings = page->settings();
    applyState(settings, QWebSettings::PluginsEnabled, m_settings.plugins);
    applyState(settings, QWebSettings::LocalContentCanAccessRemoteUrls, m_settings.universal_access_from_file_urls);
    applyState(settings, QWebSettings::LocalContentCanAccessFileUrls, m_settings.file_access_from_file_urls);
    applyState(settings, QWebSettings::WebSecurityEnabled, m_settings.web_security);

    // When the view is deleted from outside, viewDestroyed ends the browser. Deleting it from
    // destroy does nothing more, because destroy has already set the state to Closed.
    QObject::connect(view, &QObject::destroyed, [this]() { viewDestroyed(); });

    // The given geometry is used only when both sizes are positive. Otherwise a top-level view
    // gets 800 by 600, and an embedded view keeps its size.
    if (windowInfo.width > 0 && windowInfo.height > 0) {
        view->setGeometry(windowInfo.x, windowInfo.y, windowInfo.width, windowInfo.height);
    } else if (view->isWindow()) {
        view->resize(kDefaultWindowWidth, kDefaultWindowHeight);
    }
    // Without the visible bit in the style, the view stays hidden.
    if ((windowInfo.style & CefWindowInfo::WindowStyleVisible) != 0) {
        view->show();
    }
}

// Each call makes a new host object that holds a reference to this browser; hosts are not cached.
CefRefPtr<CefBrowserHost> EngineBrowser::GetHost()
{
    return new EngineBrowserHost(this);
}

int EngineBrowser::GetIdentifier()
{
    return m_id;
}

// Browsers compare by identifier only. A null argument gives false.
bool EngineBrowser::IsSame(CefRefPtr<CefBrowser> that)
{
    return that && that->GetIdentifier() == m_id;
}

bool EngineBrowser::IsPopup()
{
    return m_popup;
}

CefRefPtr<CefFrame> EngineBrowser::GetMainFrame()
{
    // Each call wraps the frame in a new EngineFrame, so two calls give distinct objects.
    return isOpen() && m_page ? frame(m_page->mainFrame()) : nullptr;
}

// Walks the frame tree breadth-first from the main frame and wraps the first frame whose
// identifier matches. It gives null when no frame matches or the browser has closed.
CefRefPtr<CefFrame> EngineBrowser::GetFrame(std::int64_t identifier)
{
    if (!isOpen() || !m_page) {
        return nullptr;
    }
    QList<QWebFrame*> frames {m_page->mainFrame()};
    while (!frames.isEmpty()) {
        QWebFrame* candidate = frames.takeFirst();
        if (EngineFrame::identifierOf(candidate) == identifier) {
            return frame(candidate);
        }
        frames << candidate->childFrames();
    }
    return nullptr;
}

bool EngineBrowser::CanGoBack()
{
    return isOpen() && m_page && m_page->history()->canGoBack();
}

bool EngineBrowser::CanGoForward()
{
    return isOpen() && m_page && m_page->history()->canGoForward();
}

void EngineBrowser::StopLoad()
{
    if (isOpen() && m_page) {
        m_page->triggerAction(QWebPage::Stop);
    }
}

// Both targets run in this process, and the message is posted as a task, never delivered within
// this call. self keeps the browser alive until the task runs, and the task checks again that it
// has not closed by then. A browser-side receiver sees the message as coming from the renderer, a
// renderer-side one as coming from the browser.
bool EngineBrowser::SendProcessMessage(CefProcessId targetProcess, CefRefPtr<CefProcessMessage> message)
{
    if (!message || m_state == State::Closed) {
        return false;
    }
    CefRefPtr<EngineBrowser> self = this;
    switch (targetProcess) {
    case PID_BROWSER:
        return CefPostTask(TID_UI, new EngineTask([self, message]() {
            if (self->m_state != State::Closed) {
                self->m_client->OnProcessMessageReceived(self, PID_RENDERER, message);
            }
        }));
    case PID_RENDERER:
        return CefPostTask(TID_RENDERER, new EngineTask([self, message]() {
            Engine* engine = Engine::instance();
            CefRefPtr<CefApp> app = engine ? engine->application() : nullptr;
            CefRefPtr<CefRenderProcessHandler> handler = app ? app->GetRenderProcessHandler() : nullptr;
            if (handler && self->m_state != State::Closed) {
                handler->OnProcessMessageReceived(self, PID_BROWSER, message);
            }
        }));
    }
    // Any other process id is refused.
    return false;
}

bool EngineBrowser::isOpen() const
{
    return m_state != State::Closed;
}

CefRefPtr<CefRequestHandler> EngineBrowser::requestHandler() const
{
    return isOpen() && m_client ? m_client->GetRequestHandler() : nullptr;
}

EngineView* EngineBrowser::view() const
{
    return m_view;
}

EnginePage* EngineBrowser::page() const
{
    // A closed browser gives null, even while its page object still exists.
    return isOpen() ? m_page.data() : nullptr;
}

// A null frame gives null rather than a wrapper.
CefRefPtr<CefFrame> EngineBrowser::frame(QWebFrame* frame)
{
    return frame ? new EngineFrame(this, frame) : nullptr;
}

void EngineBrowser::load(const QUrl& url)
{
    if (isOpen() && m_page && !url.isEmpty()) {
        m_page->mainFrame()->load(url);
    }
}

// An unforced close asks DoClose; true moves the browser to KeptByHandler, and false destroys it.
// A later unforced close of a kept browser returns at once without asking again. A forced close
// skips DoClose for a kept browser and destroys it in every open state.
void EngineBrowser::close(bool force)
{
    if (m_state == State::Closed || (m_state == State::KeptByHandler && !force)) {
        return;
    }
    CefRefPtr<CefLifeSpanHandler> handler = m_client->GetLifeSpanHandler();
    const bool kept = m_state == State::KeptByHandler || (handler && handler->DoClose(this));
    if (kept && !force) {
        // The application closes its windows itself; the browser ends with its window.
        m_state = State::KeptByHandler;
        return;
    }
    destroy();
}

void EngineBrowser::destroy()
{
    if (m_state == State::Closed) {
        return;
    }
    // finish makes the engine drop its reference, which may be the last one; self keeps the object
    // alive until this method returns.
    const CefRefPtr<EngineBrowser> self = this;
    m_state = State::Closed;
    if (m_page) {
        m_page->setBrowser(nullptr);
        m_page->triggerAction(QWebPage::Stop);
    }
    if (m_view) {
        m_view->setBrowser(nullptr);
        m_view->hide();
    }
    finish();
    if (m_view && m_foreignParent && m_view->windowHandle()) {
        // The view's window goes first, on its own, so that the foreign window's stand-in does
        // not take it along.
        m_view->windowHandle()->setParent(nullptr);
    }
    // The page, parented to the view in attach, goes with it.
    delete m_view.data();
    delete m_foreignParent.data();
}

void EngineBrowser::viewDestroyed()
{
    // The window went with its parent before the browser was closed.
    if (m_state == State::Closed) {
        return;
    }
    // As in destroy, this reference outlives the engine's removal in finish.
    const CefRefPtr<EngineBrowser> self = this;
    m_state = State::Closed;
    if (m_page) {
        m_page->setBrowser(nullptr);
    }
    finish();
    if (m_foreignParent) {
        m_foreignParent->deleteLater();
    }
}

void EngineBrowser::finish()
{
    // The pages' script contexts end before the browser does.
    const QList<QObject*> frames = m_scriptContexts.keys();
    for (QObject* frame : frames) {
        releaseScriptContext(frame);
    }
    if (CefRefPtr<CefLifeSpanHandler> handler = m_client->GetLifeSpanHandler()) {
        handler->OnBeforeClose(this);
    }
    // When no engine runs, there is no list to leave.
    if (Engine* engine = Engine::instance()) {
        engine->removeBrowser(this);
    }
    // A closed browser has no more events; the application may still hold the browser, and its
    // client must not be kept alive by it.
    m_client = nullptr;
}

// The old context is released even on a closed browser, so the handler still hears
// OnContextReleased for it. A context that fails to install is neither stored nor reported.
// OnContextCreated runs between Enter and Exit, so the new context is the current one during the
// call.
void EngineBrowser::scriptContextCleared(QWebFrame* frame)
{
    releaseScriptContext(frame);
    if (!isOpen()) {
        return;
    }
    CefRefPtr<EngineV8Context> context = new EngineV8Context(this, frame);
    if (!context->install()) {
        return;
    }
    m_scriptContexts.insert(frame, context);
    Engine* engine = Engine::instance();
    CefRefPtr<CefApp> app = engine ? engine->application() : nullptr;
    if (CefRefPtr<CefRenderProcessHandler> handler = app ? app->GetRenderProcessHandler() : nullptr) {
        context->Enter();
        handler->OnContextCreated(this, this->frame(frame), context);
        context->Exit();
    }
}

void EngineBrowser::scriptFrameGone(QObject* frame)
{
    releaseScriptContext(frame);
}

// Gives null when the frame has no stored context or its context reports not valid.
CefRefPtr<CefV8Context> EngineBrowser::scriptContext(QWebFrame* frame) const
{
    const CefRefPtr<EngineV8Context> context = m_scriptContexts.value(frame);
    return context && context->IsValid() ? context : nullptr;
}

// Taking the entry out first makes a second release of the same frame do nothing.
// OnContextReleased comes before invalidate, so the handler can still use the context.
void EngineBrowser::releaseScriptContext(QObject* frame)
{
    const CefRefPtr<EngineV8Context> context = m_scriptContexts.take(frame);
    if (!context) {
        return;
    }
    Engine* engine = Engine::instance();
    CefRefPtr<CefApp> app = engine ? engine->application() : nullptr;
    if (CefRefPtr<CefRenderProcessHandler> handler = app ? app->GetRenderProcessHandler() : nullptr) {
        handler->OnContextReleased(this, context->GetFrame(), context);
    }
    context->invalidate();
}

void EngineBrowser::frameLoadStarted(QWebFrame* frame)
{
    if (!isOpen()) {
        return;
    }
    if (CefRefPtr<CefLoadHandler> handler = m_client->GetLoadHandler()) {
        handler->OnLoadStart(this, this->frame(frame));
    }
}

// On success, OnLoadEnd gets the HTTP status, or 200 when there is none; a file URL with
// httpStatus 0 gives 200. A failure after a response arrived gives OnLoadEnd with the error code
// in place of a status. A failure with no response gives OnLoadError with the code, its text and
// the URL.
void EngineBrowser::frameLoadFinished(QWebFrame* frame, bool ok)
{
    if (!isOpen()) {
        return;
    }
    CefRefPtr<CefLoadHandler> handler = m_client->GetLoadHandler();
    Engine* engine = Engine::instance();
    if (!handler || !engine) {
        return;
    }
    const EngineNetworkAccessManager::MainResource main = engine->networkAccessManager()->mainResource(frame);
    if (ok) {
        // Documents that do not come over HTTP (files, data) have no status of their own.
        handler->OnLoadEnd(this, this->frame(frame), main.httpStatus > 0 ? main.httpStatus : 200);
        return;
    }
    cef_errorcode_t code = EngineNetworkAccessManager::errorCodeFor(main);
    // A failure the network manager maps to no error is reported as aborted.
    if (code == ERR_NONE) {
        code = ERR_ABORTED;
    }
    if (main.httpStatus > 0) {
        // The document had arrived when the load stopped: the load ends, with the failure as status.
        handler->OnLoadEnd(this, this->frame(frame), code);
        return;
    }
    // The main resource's URL as the network manager saw it, when it saw one; otherwise the URL
    // the frame requested.
    const QUrl failed = main.seen ? main.url : frame->requestedUrl();
    handler->OnLoadError(
        this, this->frame(frame), code, engine->errorText(code).toStdWString(), failed.toString().toStdWString());
}

// The page may take the event for its own menu first. Otherwise the handler edits the standard
// menu through the model, a menu left empty is deleted without popping up, and a shown menu
// deletes itself when it closes.
void EngineBrowser::contextMenuRequested(QContextMenuEvent* event)
{
    if (!isOpen() || !m_page || !m_view) {
        return;
    }
    if (m_page->swallowContextMenuEvent(event)) {
        // The page showed its own menu.
        return;
    }
    QWebFrame* target = m_page->frameAt(event->pos());
    const QWebHitTestResult hit = m_page->mainFrame()->hitTestContent(event->pos());
    // The standard menu's actions depend on the click point, so they are updated before the menu
    // is built.
    m_page->updatePositionDependentActions(event->pos());
    QMenu* menu = m_page->createStandardContextMenu();
    if (CefRefPtr<CefContextMenuHandler> handler = m_client->GetContextMenuHandler()) {
        CefRefPtr<EngineMenuModel> model = new EngineMenuModel(menu);
        handler->OnBeforeContextMenu(
            this, frame(target ? target : m_page->mainFrame()), new EngineContextMenuParams(hit, event->pos()), model);
    }
    if (!menu) {
        return;
    }
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The handler's answer is returned as is. A closed browser, a missing handler or missing data
// gives false. Copy, link and move are all offered as allowed operations.
bool EngineBrowser::dragEntered(const QMimeData* data)
{
    CefRefPtr<CefDragHandler> handler = isOpen() ? m_client->GetDragHandler() : nullptr;
    if (!handler || !data) {
        return false;
    }
    return handler->OnDragEnter(this, new EngineDragData(*data),
        static_cast<cef_drag_operations_mask_t>(DRAG_OPERATION_COPY | DRAG_OPERATION_LINK | DRAG_OPERATION_MOVE));
}

void EngineBrowser::geolocationRequested(QWebFrame* frame)
{
    // Request ids come from one counter shared by all browsers, starting at 1.
    static int lastRequestId = 0;
    CefRefPtr<CefGeolocationHandler> handler = isOpen() ? m_client->GetGeolocationHandler() : nullptr;
    CefRefPtr<EngineGeolocationCallback> callback = new EngineGeolocationCallback(frame);
    // With no handler, or when the handler returns false, the request is denied at once through
    // the same callback. When it returns true, the answer is left to the handler.
    if (!handler
        || !handler->OnRequestGeolocationPermission(
            this, frame->url().toString().toStdWString(), ++lastRequestId, callback)) {
        callback->Continue(false);
    }
}

// The popup starts from a copy of this browser's settings and client and a visible window.
// OnBeforePopup may change the window info, client and settings through its reference arguments,
// or cancel the popup. A client the handler sets to null falls back to this browser's client.
bool EngineBrowser::openPopup(EnginePage* popup, QWebFrame* openerFrame, const QUrl& url)
{
    Engine* engine = Engine::instance();
    if (!engine || !isOpen()) {
        return false;
    }
    CefWindowInfo windowInfo;
    windowInfo.style = CefWindowInfo::WindowStyleVisible;
    CefBrowserSettings settings = m_settings;
    CefRefPtr<CefClient> client = m_client;
    CefPopupFeatures features;
    bool noJavascriptAccess = false;
    if (CefRefPtr<CefLifeSpanHandler> handler = m_client->GetLifeSpanHandler()) {
        const bool cancel = handler->OnBeforePopup(this, frame(openerFrame ? openerFrame : m_page->mainFrame()),
            url.toString().toStdWString(), popup->mainFrame()->frameName().toStdWString(), WOD_NEW_POPUP, false,
            features, windowInfo, client, settings, &noJavascriptAccess);
        if (cancel) {
            return false;
        }
    }
    if (!client) {
        client = m_client;
    }
    // The popup's existing page is wrapped, not replaced, and the browser is flagged as a popup.
    EngineBrowser::create(*engine, windowInfo, client, settings, popup, true);
    return true;
}
