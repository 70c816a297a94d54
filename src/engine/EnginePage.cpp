// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EnginePage.h"

#include <QNetworkRequest>
#include <QWebFrame>

#include "engine/CefApp.h"
#include "engine/CefBrowserHost.h"
#include "engine/Engine.h"
#include "engine/EngineNetworkAccessManager.h"
#include "engine/EngineRequestConversion.h"
#include "engine/EngineView.h"

namespace
{

cef_navigation_type_t navigationTypeOf(QWebPage::NavigationType type)
{
    switch (type) {
    case QWebPage::NavigationTypeLinkClicked:
        return NAVIGATION_LINK_CLICKED;
    case QWebPage::NavigationTypeFormSubmitted:
        return NAVIGATION_FORM_SUBMITTED;
    case QWebPage::NavigationTypeBackOrForward:
        return NAVIGATION_BACK_FORWARD;
    case QWebPage::NavigationTypeReload:
        return NAVIGATION_RELOAD;
    case QWebPage::NavigationTypeFormResubmitted:
        return NAVIGATION_FORM_RESUBMITTED;
    case QWebPage::NavigationTypeOther:
        break;
    }
    return NAVIGATION_OTHER;
}

} // namespace

EnginePage::EnginePage(Engine& engine, QObject* parent)
    : QWebPage(parent)
    , m_engine(engine)
{
    // The page uses the engine's shared network access, which is where acceptNavigationRequest
    // registers the frame's expected main document.
    setNetworkAccessManager(engine.networkAccessManager());
    // The main frame exists before frameCreated can fire, so it is hooked here by hand; later
    // frames arrive through the connection below.
    hookFrame(mainFrame());
    m_connections << connect(this, &QWebPage::frameCreated, this, &EnginePage::hookFrame);
    // The browser is asked to close with false rather than forced; a page with no browser yet,
    // such as a popup before its first navigation, drops the request.
    m_connections << connect(this, &QWebPage::windowCloseRequested, this, [this]() {
        if (m_browser) {
            m_browser->GetHost()->CloseBrowser(false);
        }
    });
    m_connections << connect(
        this, &QWebPage::featurePermissionRequested, this, [this](QWebFrame* frame, QWebPage::Feature feature) {
            // Only geolocation with a browser is handed on, for the browser to answer later; any
            // other feature, or any feature before a browser is set, is denied at once.
            if (feature == QWebPage::Geolocation && m_browser) {
                m_browser->geolocationRequested(frame);
            } else {
                setFeaturePermission(frame, feature, QWebPage::PermissionDeniedByUser);
            }
        });
}

EnginePage::~EnginePage()
{
    // Cleared before the connections are cut, so a lambda that still runs during teardown finds no
    // browser and does nothing.
    m_browser = nullptr;
    for (const QMetaObject::Connection& connection : qAsConst(m_connections)) {
        disconnect(connection);
    }
}

void EnginePage::hookFrame(QWebFrame* frame)
{
    // Each lambda reads m_browser when it fires, not when connected, because the browser is set
    // after construction through setBrowser.
    m_connections << connect(frame, &QWebFrame::loadStarted, this, [this, frame]() {
        if (m_browser) {
            m_browser->frameLoadStarted(frame);
        }
    });
    m_connections << connect(frame, &QWebFrame::javaScriptWindowObjectCleared, this, [this, frame]() {
        if (m_browser) {
            m_browser->scriptContextCleared(frame);
        }
    });
    // The browser gets a QObject pointer, not a frame, because destroyed is sent after the
    // QWebFrame part of the object is already gone.
    m_connections << connect(frame, &QObject::destroyed, this, [this](QObject* gone) {
        if (m_browser) {
            m_browser->scriptFrameGone(gone);
        }
    });
    m_connections << connect(frame, &QWebFrame::loadFinished, this, [this, frame](bool ok) {
        if (m_browser) {
            m_browser->frameLoadFinished(frame, ok);
        }
    });
}

EngineBrowser* EnginePage::browser() const
{
    return m_browser;
}

void EnginePage::setBrowser(EngineBrowser* browser)
{
    m_browser = browser;
}

QString EnginePage::userAgentForUrl(const QUrl& url) const
{
    const QString agent = m_engine.userAgent();
    // An empty engine user agent falls back to WebKit's default agent for url.
    return agent.isEmpty() ? QWebPage::userAgentForUrl(url) : agent;
}

QWebPage* EnginePage::createWindow(WebWindowType /*type*/)
{
    // With no browser, or a closed one, no page is made; the null return makes WebKit open no
    // window.
    if (!m_browser || !m_browser->isOpen()) {
        return nullptr;
    }
    // Owned by the opener's view until the popup has its own browser, so a popup that never
    // navigates goes with its opener.
    auto* popup = new EnginePage(m_engine, m_browser->view());
    popup->m_opener = m_browser;
    // The frame that opened the popup, or the main frame when none is current; held as a QPointer,
    // so it reads null if that frame goes before the popup's first navigation.
    popup->m_openerFrame = currentFrame() ? currentFrame() : mainFrame();
    return popup;
}

// Steps run in order: a popup's first main-frame navigation asks the opener for its browser, then
// the render process handler and the request handler may each veto, and only an allowed navigation
// is registered with the network access.
bool EnginePage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
{
    if (!frame) {
        // A link that opens a new window: createWindow follows and makes the popup's page.
        return QWebPage::acceptNavigationRequest(frame, request, type);
    }
    if (m_opener && frame == mainFrame()) {
        // Moved out and cleared so the opener is asked only once; if it is closed or refuses the
        // popup, the page deletes itself later and the load is refused.
        const CefRefPtr<EngineBrowser> opener = std::move(m_opener);
        m_opener = nullptr;
        if (!opener->isOpen() || !opener->openPopup(this, m_openerFrame, request.url())) {
            deleteLater();
            return false;
        }
    }
    // Without a browser there is no one to ask, so the navigation is refused; this covers a
    // popup's subframes before its main frame has navigated.
    if (!m_browser) {
        return false;
    }
    // Held by reference count so the browser outlives the handler calls below, even if a handler
    // closes it.
    const CefRefPtr<EngineBrowser> browser = m_browser;
    // The navigation is always described as a GET with no body, whatever the request's real
    // method.
    const CefRefPtr<CefRequest> navigation
        = EngineRequestConversion::toCefRequest(QNetworkAccessManager::GetOperation, request, QByteArray());
    CefRefPtr<CefApp> app = m_engine.application();
    if (CefRefPtr<CefRenderProcessHandler> renderer = app ? app->GetRenderProcessHandler() : nullptr) {
        // A true return cancels the navigation; the final false marks it as not a redirect.
        if (renderer->OnBeforeNavigation(browser, browser->frame(frame), navigation, navigationTypeOf(type), false)) {
            return false;
        }
    }
    if (CefRefPtr<CefRequestHandler> handler = browser->requestHandler()) {
        if (handler->OnBeforeBrowse(browser, browser->frame(frame), navigation, false)) {
            return false;
        }
    }
    // The next request of this frame for this URL is then tracked as the frame's main document, so
    // the finished load can report its status or error.
    m_engine.networkAccessManager()->expectMainResource(frame, request.url());
    return true;
}

bool EnginePage::supportsExtension(Extension extension) const
{
    // Claiming the error page extension makes WebKit call extension below for every failed load.
    return extension == ErrorPageExtension || QWebPage::supportsExtension(extension);
}

bool EnginePage::extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output)
{
    if (extension != ErrorPageExtension) {
        return QWebPage::extension(extension, option, output);
    }
    // The cast holds only because the extension here is the error page one; the option may still
    // be null and is checked.
    const auto* failure = static_cast<const ErrorPageExtensionOption*>(option);
    // WebKit refuses ports such as 9 before any request: nothing reaches the network access.
    constexpr int kCannotUseRestrictedPort = 103;
    // Other failures note nothing here; the load simply fails.
    if (failure && failure->domain == WebKit && failure->error == kCannotUseRestrictedPort) {
        EngineNetworkAccessManager::noteUnsafePort(failure->frame);
    }
    // No page of its own: the load fails, and the browser's load handler decides what shows.
    return false;
}
