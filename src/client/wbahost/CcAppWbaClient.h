// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QObject>

#include "client/rpc/WbaWebUiOrigin.h"
#include "client/wbahost/WbaBrowserWeakPtr.h"
#include "wba/Client.h"
#include "wba/ContextMenuHandler.h"
#include "wba/GeolocationHandler.h"
#include "wba/LifeSpanHandler.h"
#include "wba/LoadHandler.h"
#include "wba/RequestHandler.h"

/**
 * The host's answer to the engine's browser callbacks: keeps the live browsers, shows the offline
 * page for a page that fails to load, sends popups and "tel:" links to the desktop and reports
 * browser creation, loading and closing. Made by the web view; called on engine threads, its
 * signals reach the web view queued.
 */
class CcAppWbaClient : public QObject,
                       public WBA::Client,
                       public WBA::LifeSpanHandler,
                       public WBA::LoadHandler,
                       public WBA::RequestHandler,
                       public WBA::GeolocationHandler,
                       public WBA::ContextMenuHandler
{
    Q_OBJECT

public:
    /** A client whose offline page is offlinePageUrl. */
    explicit CcAppWbaClient(const std::wstring& offlinePageUrl = defaultOfflinePageUrl());
    ~CcAppWbaClient() override;
    Q_DISABLE_COPY_MOVE(CcAppWbaClient)

    /** "file://" and html_ui/offline/wifi_error_desktop.html in the program folder. */
    static std::wstring defaultOfflinePageUrl();
    std::wstring offlinePageUrl() const;
    /** The URL of the last failed page load. */
    std::wstring failedUrl();
    /** Whether url names the offline page, in whatever form the engine spells it. */
    bool isOfflinePage(const std::wstring& url) const;
    /** The live browsers, in order of creation. */
    std::size_t browserCount();

    WBA::RequestHandler* GetRequestHandler() override;
    WBA::LifeSpanHandler* GetLifeSpanHandler() override;
    WBA::LoadHandler* GetLoadHandler() override;
    WBA::DragHandler* GetDragHandler() override;
    WBA::ContextMenuHandler* GetContextMenuHandler() override;
    WBA::GeolocationHandler* GetGeolocationHandler() override;
    bool OnProcessMessageReceived(std::shared_ptr<WBA::Browser> browser, WBA::ProcessId source,
        std::shared_ptr<WBA::ProcessMessage> message) override;

    void OnAfterCreated(std::shared_ptr<WBA::Browser> browser) override;
    bool DoClose(std::shared_ptr<WBA::Browser> browser) override;
    void OnBeforeClose(std::shared_ptr<WBA::Browser> browser) override;
    bool OnBeforePopup(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame,
        const std::wstring& targetUrl, const std::wstring& targetFrameName, WBA::WindowInfo& windowInfo,
        std::shared_ptr<WBA::Client>& client, WBA::BrowserSettings& settings) override;

    void OnLoadStart(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame) override;
    void OnLoadEnd(
        std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame, std::int32_t httpStatus) override;
    bool OnLoadError(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame, std::int32_t errorCode,
        const std::wstring& errorText, const std::wstring& failedUrl) override;

    bool OnBeforeBrowse(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame,
        std::shared_ptr<WBA::Request> request) override;
    bool OnBeforeResourceLoad(std::shared_ptr<WBA::Request> request) override;
    std::shared_ptr<WBA::ResourceHandler> GetResourceHandler(std::shared_ptr<WBA::Request> request) override;
    void OnResourceRedirect(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame,
        const std::wstring& requestUrl, std::wstring& newUrl) override;

    bool OnBeforeContextMenu(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame,
        WBA::ContextMenuParams* params) override;

    bool OnRequestGeolocationPermission(std::shared_ptr<WBA::Browser> browser, const std::wstring& requestingUrl,
        std::int32_t requestId, std::shared_ptr<WBA::GeolocationCallback> callback) override;

signals:
    void browserCreated(WbaBrowserWeakPtr browser);
    void loadStarted(WbaBrowserWeakPtr browser);
    void loadFinished(WbaBrowserWeakPtr browser);
    void browserClosed(WbaBrowserWeakPtr browser);
    void allBrowsersClosed();

public slots:
    /** Asks the engine to close every live browser, without the pages' leave questions. */
    void closeAllBrowsers();
    /** Only frames of this URL's origin may open the desktop's browser; by default the web UI's. */
    void setWebUiUrl(const QUrl& url);

private:
    bool isListed(const std::shared_ptr<WBA::Browser>& browser);

    std::vector<std::shared_ptr<WBA::Browser>> m_browsers;
    std::mutex m_mutex;
    const std::wstring m_offlinePageUrl;
    const QString m_offlinePageKey;
    std::wstring m_failedUrl;
    WbaWebUiOrigin m_webUiOrigin;
};
