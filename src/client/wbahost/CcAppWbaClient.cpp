// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaClient.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include "client/settings/AppInfo.h"
#include "client/wbahost/DesktopUrls.h"
#include "wba/Browser.h"
#include "wba/BrowserHost.h"
#include "wba/Constants.h"
#include "wba/ContextMenuParams.h"
#include "wba/Frame.h"
#include "wba/GeolocationCallback.h"
#include "wba/JScript.h"
#include "wba/JsValue.h"
#include "wba/Request.h"
#include "wba/kesWbaIeBrowser.h"

namespace
{
// The engine's code for a load that was cancelled (a vetoed navigation, a stop), not one that failed.
constexpr std::int32_t kLoadAborted = -3;

/** One spelling per address: file URLs by their cleaned local path, others in encoded form. */
QString comparableUrl(const std::wstring& text)
{
    const QUrl url(QString::fromStdWString(text));
    if (!url.isValid() || url.isEmpty()) {
        return {};
    }
    if (url.isLocalFile()) {
        return QStringLiteral("file:") + QDir::cleanPath(url.toLocalFile());
    }
    return url.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}
} // namespace

// The offline page's key is worked out once and stays fixed; the web UI origin starts from
// webUiBaseUrl() until setWebUiUrl replaces it.
CcAppWbaClient::CcAppWbaClient(const std::wstring& offlinePageUrl)
    : m_offlinePageUrl(offlinePageUrl)
    , m_offlinePageKey(comparableUrl(offlinePageUrl))
    , m_webUiOrigin(QUrl(webUiBaseUrl()))
{
}

CcAppWbaClient::~CcAppWbaClient() = default;

std::wstring CcAppWbaClient::defaultOfflinePageUrl()
{
    // The page is looked for beside the running executable, not in the working folder.
    const QString page = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("html_ui/offline/wifi_error_desktop.html"));
    return QStringLiteral("file://%1").arg(QDir::toNativeSeparators(page)).toStdWString();
}

std::wstring CcAppWbaClient::offlinePageUrl() const
{
    return m_offlinePageUrl;
}

std::wstring CcAppWbaClient::failedUrl()
{
    // m_failedUrl is written by OnLoadError on engine threads, so a copy is taken under the lock.
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_failedUrl;
}

bool CcAppWbaClient::isOfflinePage(const std::wstring& url) const
{
    // Without the empty check, an offline URL that cannot be parsed would match every invalid URL,
    // because both give an empty key.
    return !m_offlinePageKey.isEmpty() && comparableUrl(url) == m_offlinePageKey;
}

std::size_t CcAppWbaClient::browserCount()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_browsers.size();
}

WBA::RequestHandler* CcAppWbaClient::GetRequestHandler()
{
    return this;
}

WBA::LifeSpanHandler* CcAppWbaClient::GetLifeSpanHandler()
{
    return this;
}

WBA::LoadHandler* CcAppWbaClient::GetLoadHandler()
{
    return this;
}

WBA::DragHandler* CcAppWbaClient::GetDragHandler()
{
    // No drag handler is given from here.
    return nullptr;
}

WBA::ContextMenuHandler* CcAppWbaClient::GetContextMenuHandler()
{
    return this;
}

WBA::GeolocationHandler* CcAppWbaClient::GetGeolocationHandler()
{
    return this;
}

bool CcAppWbaClient::OnProcessMessageReceived(
    std::shared_ptr<WBA::Browser>, WBA::ProcessId, std::shared_ptr<WBA::ProcessMessage>)
{
    return false;
}

void CcAppWbaClient::OnAfterCreated(std::shared_ptr<WBA::Browser> browser)
{
    if (!browser) {
        return;
    }
    // Only the engine's IE browser can be silenced; any other browser is listed without that step.
    if (auto* ieBrowser = dynamic_cast<kesWbaIeBrowser*>(browser.get())) {
        ieBrowser->SetSilent(true);
    }
    {
        // The browser is listed before browserCreated goes out, so isListed and browserCount
        // already count it when a listener reacts.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_browsers.push_back(browser);
    }
    emit browserCreated(browser);
}

bool CcAppWbaClient::DoClose(std::shared_ptr<WBA::Browser>)
{
    return false;
}

void CcAppWbaClient::OnBeforeClose(std::shared_ptr<WBA::Browser> browser)
{
    bool allClosed = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Browsers are matched with IsSame, not by pointer, because the engine may hand over a
        // different shared_ptr for the same browser.
        const auto found = std::find_if(m_browsers.begin(), m_browsers.end(),
            [&browser](const std::shared_ptr<WBA::Browser>& listed) { return listed->IsSame(browser); });
        if (found == m_browsers.end()) {
            // A browser that is not listed, or was already removed by an earlier call, emits
            // nothing, so each browser reports its closing only once.
            return;
        }
        m_browsers.erase(found);
        allClosed = m_browsers.empty();
    }
    // The signals go out after the lock is released, so a receiver that calls back into this
    // object cannot deadlock.
    emit browserClosed(browser);
    if (allClosed) {
        emit allBrowsersClosed();
    }
}

bool CcAppWbaClient::OnBeforePopup(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame> frame,
    const std::wstring& targetUrl, const std::wstring&, WBA::WindowInfo&, std::shared_ptr<WBA::Client>&,
    WBA::BrowserSettings&)
{
    // The web UI may send the user to the web or to the mail program, never to local files or
    // programs; a page of another site, in a frame or navigated to, sends the user nowhere.
    const QUrl url(QString::fromStdWString(targetUrl));
    // The origin check uses the URL of the frame asking for the popup, not the target, so a
    // foreign frame inside the web UI counts as foreign.
    const bool fromWebUi = frame && m_webUiOrigin.isOwnFrameUrl(QString::fromStdWString(frame->GetUrl()));
    if (fromWebUi && isUrlAllowedOnDesktop(url)) {
        openUrlOnMainThread(url);
    }
    // Always true: no popup window is ever made. An allowed target opens in the desktop's browser
    // instead, or is dropped.
    return true;
}

void CcAppWbaClient::OnLoadStart(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame>)
{
    // Loads in browsers that are not listed, such as ones already closing, are not reported.
    if (isListed(browser)) {
        emit loadStarted(browser);
    }
}

void CcAppWbaClient::OnLoadEnd(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame, std::int32_t)
{
    if (!isListed(browser)) {
        return;
    }
    // The failed URL is read before the page check, so the offline page gets the address stored by
    // the OnLoadError call that sent the frame there.
    const std::wstring failed = failedUrl();
    if (frame && isOfflinePage(frame->GetUrl())) {
        const std::shared_ptr<WBA::JScript> script = frame->GetJScript();
        if (script) {
            std::vector<WBA::JsValue> arguments(1);
            arguments.front().SetString(failed);
            script->ExecuteJsFunction(std::wstring(), L"setFailedUrl", &arguments, nullptr, nullptr);
        }
    }
    // loadFinished goes out for every listed load end, sub-frames included, whether or not the
    // offline page was filled in.
    emit loadFinished(browser);
}

bool CcAppWbaClient::OnLoadError(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame,
    std::int32_t errorCode, const std::wstring&, const std::wstring& failedUrl)
{
    // A cancelled navigation (a "tel:" link, a stop) or a failing sub-frame leaves the page as it is.
    if (errorCode == kLoadAborted || !frame || !frame->IsMain() || !isListed(browser)) {
        // False leaves the engine's own handling in place.
        return false;
    }
    // The offline page failing itself must not load it again, for ever.
    if (isOfflinePage(failedUrl)) {
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The URL is stored before the offline page is loaded, so OnLoadEnd for that page can
        // already read it.
        m_failedUrl = failedUrl;
    }
    // m_offlinePageUrl is const, so it is read here without the lock.
    frame->LoadUrl(m_offlinePageUrl);
    return true;
}

bool CcAppWbaClient::OnBeforeBrowse(
    std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, std::shared_ptr<WBA::Request> request)
{
    // Same rule as CcAppWbaApp::OnBeforeNavigation: only a URL that openTelUrl accepts returns
    // true.
    return request && openTelUrl(QString::fromStdWString(request->GetUrl()));
}

bool CcAppWbaClient::OnBeforeResourceLoad(std::shared_ptr<WBA::Request>)
{
    return false;
}

std::shared_ptr<WBA::ResourceHandler> CcAppWbaClient::GetResourceHandler(std::shared_ptr<WBA::Request>)
{
    // The custom hosts are served by the scheme factories.
    return nullptr;
}

void CcAppWbaClient::OnResourceRedirect(
    std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, const std::wstring&, std::wstring&)
{
}

bool CcAppWbaClient::OnBeforeContextMenu(
    std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, WBA::ContextMenuParams* params)
{
    // Copy and paste where the user edits or has selected text; no browser menu anywhere else.
    return params
        && (params->GetTypeFlags() & (WBA::ContextMenuTypeFlags::Editable | WBA::ContextMenuTypeFlags::Selection)) != 0;
}

bool CcAppWbaClient::OnRequestGeolocationPermission(std::shared_ptr<WBA::Browser>, const std::wstring&, std::int32_t,
    std::shared_ptr<WBA::GeolocationCallback> callback)
{
    if (callback) {
        // Every geolocation request is granted, with no question to the user.
        callback->Continue(true);
    }
    return true;
}

void CcAppWbaClient::setWebUiUrl(const QUrl& url)
{
    m_webUiOrigin = WbaWebUiOrigin(url);
}

void CcAppWbaClient::closeAllBrowsers()
{
    std::vector<std::weak_ptr<WBA::Browser>> browsers;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Weak copies are taken so that a browser already freed by the time the loop reaches it is
        // skipped.
        browsers.assign(m_browsers.begin(), m_browsers.end());
    }
    // The engine may call OnBeforeClose from within CloseBrowser: the lock is not held here.
    for (const std::weak_ptr<WBA::Browser>& weak : browsers) {
        const std::shared_ptr<WBA::Browser> browser = weak.lock();
        const std::shared_ptr<WBA::BrowserHost> host = browser ? browser->GetHost() : nullptr;
        if (host) {
            host->CloseBrowser(true);
        }
    }
}

bool CcAppWbaClient::isListed(const std::shared_ptr<WBA::Browser>& browser)
{
    if (!browser) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A null browser is never listed, so engine callbacks that pass one are ignored.
    return std::any_of(m_browsers.begin(), m_browsers.end(),
        [&browser](const std::shared_ptr<WBA::Browser>& listed) { return listed->IsSame(browser); });
}
