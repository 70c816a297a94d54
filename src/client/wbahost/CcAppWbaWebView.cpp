// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaWebView.h"

#include <QResizeEvent>
#include <QWindow>

#include "client/rpc/CcAppRPCMessageSender.h"
#include "client/rpc/RPCObject.h"
#include "client/wbahost/CcAppWbaClient.h"
#include "client/wbahost/CcAppWbaCore.h"
#include "wba/Browser.h"
#include "wba/BrowserHost.h"
#include "wba/BrowserSettings.h"
#include "wba/EngineInfo.h"
#include "wba/Entry.h"
#include "wba/Frame.h"
#include "wba/WindowHandle.h"
#include "wba/WindowInfo.h"
#include "wba/WindowRect.h"

namespace
{
/** The widget of a browser window made in this process; null for another process's window. */
QWidget* browserWidget(const std::shared_ptr<WBA::Browser>& browser)
{
    const std::shared_ptr<WBA::BrowserHost> host = browser ? browser->GetHost() : nullptr;
    const std::shared_ptr<WBA::WindowHandle> handle = host ? host->GetWindowHandle() : nullptr;
    if (!handle || handle->GetHandle() == 0) {
        return nullptr;
    }
    return QWidget::find(static_cast<WId>(handle->GetHandle()));
}
} // namespace

CcAppWbaWebView::CcAppWbaWebView(const QSharedPointer<CcAppWbaCore>& core, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
{
    // The browser's own window takes the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    show();
}

CcAppWbaWebView::~CcAppWbaWebView() = default;

bool CcAppWbaWebView::createBrowser(const QUrl& url)
{
    WBA::Entry* entry = m_core ? m_core->wbaEntry() : nullptr;
    if (!entry) {
        return false;
    }
    m_url = url;
    m_client = std::make_shared<CcAppWbaClient>();
    connect(m_client.get(), &CcAppWbaClient::browserCreated, this, &CcAppWbaWebView::onBrowserCreated);
    connect(m_client.get(), &CcAppWbaClient::loadStarted, this, &CcAppWbaWebView::onLoadStarted);
    connect(m_client.get(), &CcAppWbaClient::loadFinished, this, &CcAppWbaWebView::onLoadFinished);
    if (!isEngine(L"CEF")) {
        connect(m_client.get(), &CcAppWbaClient::allBrowsersClosed, this, &CcAppWbaWebView::emitReadyToClose);
    }

    const std::shared_ptr<WBA::WindowHandle> windowHandle = entry->CreateWindowHandle();
    const std::shared_ptr<WBA::WindowInfo> windowInfo = entry->CreateWindowInfo();
    const std::shared_ptr<WBA::WindowRect> rect = entry->CreateWindowRect();
    const std::shared_ptr<WBA::BrowserSettings> settings = entry->CreateBrowserSettings();
    if (!windowHandle || !windowInfo || !rect || !settings) {
        return false;
    }
    windowHandle->SetHandle(static_cast<WBA::NativeWindow>(winId()));
    if (windowInfo->IsValid()) {
        rect->Set(0, 0, width(), height());
        windowInfo->SetAsChild(windowHandle, rect);
    }
    settings->SetUniversalAccessFromFileUrls(true);
    settings->SetFileAccessFromFileUrls(true);
    // Same-origin checks stay on: without them a frame of any other site inside the web UI could
    // script the web UI's page, and with it call the program, and read every answer of "api" and
    // "local_ui". The web UI's own calls are let through by the engine's cross-origin headers.
    settings->SetWebSecurityDisabled(false);

    std::wstring urlText;
    // Internet Explorer gets its address once the browser exists.
    if (!isEngine(L"IE")) {
        urlText = url.toString(QUrl::FullyEncoded).toStdWString();
        m_urlLoaded = true;
    }
    return entry->CreateBrowser(windowInfo, m_client, urlText, settings);
}

void CcAppWbaWebView::notifyMoveOrResizeStarted()
{
    const std::shared_ptr<WBA::Browser> browser = m_mainBrowser.lock();
    const std::shared_ptr<WBA::BrowserHost> host = browser ? browser->GetHost() : nullptr;
    if (host) {
        host->NotifyMoveOrResizeStarted();
    }
}

std::shared_ptr<CcAppWbaClient> CcAppWbaWebView::client() const
{
    return m_client;
}

std::weak_ptr<WBA::Browser> CcAppWbaWebView::mainBrowser() const
{
    return m_mainBrowser;
}

void CcAppWbaWebView::prepareToClose()
{
    if (m_client) {
        m_client->closeAllBrowsers();
    }
    // With the engine of its own threads the browsers close on their own time; another engine
    // reports the last one, and with none left there is nothing to wait for.
    if (isEngine(L"CEF") || !m_client || m_client->browserCount() == 0) {
        emitReadyToClose();
    }
}

void CcAppWbaWebView::onBrowserCreated(WbaBrowserWeakPtr weakBrowser)
{
    const std::shared_ptr<WBA::Browser> browser = weakBrowser.lock();
    if (!browser) {
        return;
    }
    if (m_mainBrowserSeen) {
        placeBrowserWindow(browser);
    } else {
        m_mainBrowserSeen = true;
        m_mainBrowser = browser;
        m_messageSender = std::make_shared<CcAppRPCMessageSender>(browser, m_core && m_core->isJsCallLogEnabled());
        if (m_core && m_core->isJsCallLogEnabled()) {
            connect(m_messageSender.get(), &CcAppRPCMessageSender::debugLog, m_core.data(), &CcAppWbaCore::onDebugLog);
        }
        if (const QSharedPointer<RPCObject> root = m_core ? m_core->rpcRoot() : nullptr) {
            root->setMessageSender(m_messageSender);
        }
    }
    if (!m_urlLoaded) {
        m_urlLoaded = true;
        const std::shared_ptr<WBA::Frame> frame = browser->GetMainFrame();
        if (frame) {
            frame->LoadUrl(m_url.toString(QUrl::FullyEncoded).toStdWString());
        }
    }
}

void CcAppWbaWebView::onLoadStarted(WbaBrowserWeakPtr weakBrowser)
{
    const std::shared_ptr<WBA::Browser> browser = weakBrowser.lock();
    if (browser && !isMainBrowser(browser)) {
        placeBrowserWindow(browser);
    }
}

void CcAppWbaWebView::onLoadFinished(WbaBrowserWeakPtr weakBrowser)
{
    if (!m_readyEmitted) {
        m_readyEmitted = true;
        emit ready();
        return;
    }
    const std::shared_ptr<WBA::Browser> browser = weakBrowser.lock();
    if (browser && !isMainBrowser(browser)) {
        placeBrowserWindow(browser);
    }
}

void CcAppWbaWebView::resizeEvent(QResizeEvent* event)
{
    const std::shared_ptr<WBA::Browser> browser = m_mainBrowser.lock();
    if (browser) {
        if (QWidget* window = browserWidget(browser)) {
            window->setGeometry(0, 0, event->size().width(), event->size().height());
            window->update();
        }
        notifyMoveOrResizeStarted();
    }
    QWidget::resizeEvent(event);
}

void CcAppWbaWebView::moveEvent(QMoveEvent* event)
{
    notifyMoveOrResizeStarted();
    QWidget::moveEvent(event);
}

bool CcAppWbaWebView::isEngine(const wchar_t* shortName) const
{
    return m_core && m_core->engineInfo().shortName == shortName;
}

bool CcAppWbaWebView::isMainBrowser(const std::shared_ptr<WBA::Browser>& browser) const
{
    const std::shared_ptr<WBA::Browser> main = m_mainBrowser.lock();
    return main && main->IsSame(browser);
}

void CcAppWbaWebView::placeBrowserWindow(const std::shared_ptr<WBA::Browser>& browser)
{
    QWidget* window = browserWidget(browser);
    // A window the engine placed inside another window (its parent at the window level) stays.
    if (!window || !window->isWindow() || !window->windowHandle() || window->windowHandle()->parent()
        || !parentWidget()) {
        return;
    }
    window->setGeometry(parentWidget()->frameGeometry());
}

void CcAppWbaWebView::emitReadyToClose()
{
    if (m_readyToCloseEmitted) {
        return;
    }
    m_readyToCloseEmitted = true;
    emit readyToClose();
}
