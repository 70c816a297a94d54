// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "wba/Client.h"
#include "wba/ContextMenuHandler.h"
#include "wba/DragHandler.h"
#include "wba/GeolocationHandler.h"
#include "wba/LifeSpanHandler.h"
#include "wba/LoadHandler.h"

/**
 * A host's browser client for tests: records the events of its browsers as text lines ("created",
 * "start", "end 200", "error -102 <url>", "popup <url> <name>", "doClose", "closed",
 * "menu <flags>", "message <name> <source>", "geolocation <url>", "drag file <names>",
 * "drag link <url>") and answers as the test sets it. UI thread only.
 */
class RecordingHostClient : public WBA::Client,
                            public WBA::LifeSpanHandler,
                            public WBA::LoadHandler,
                            public WBA::ContextMenuHandler,
                            public WBA::GeolocationHandler,
                            public WBA::DragHandler
{
public:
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

    bool OnBeforeContextMenu(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame,
        WBA::ContextMenuParams* params) override;

    bool OnRequestGeolocationPermission(std::shared_ptr<WBA::Browser> browser, const std::wstring& requestingUrl,
        std::int32_t requestId, std::shared_ptr<WBA::GeolocationCallback> callback) override;
    bool OnDragEnter(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::DragData> dragData,
        std::int32_t allowedOperations) override;

    /** Waits until the event has been recorded; false after a generous guard. */
    bool waitFor(const QString& event) const;
    /** The events recorded for main frames, in order. */
    QStringList events;
    std::vector<std::shared_ptr<WBA::Browser>> browsers;
    /** The browser of the latest load end. */
    std::shared_ptr<WBA::Browser> loadedBrowser;
    /** Stored into the popup's client out-parameter when set. */
    std::shared_ptr<WBA::Client> popupClient;
    /** Given to the adapter as the client's request handler when set. */
    WBA::RequestHandler* requestHandler = nullptr;
    bool cancelPopups = false;
    /** What DoClose answers: true when the host closes its windows by its own means. */
    bool doCloseAnswer = false;
    bool showContextMenu = false;
    bool allowGeolocation = false;
    bool cancelDrags = false;
    /** The handler getters in the order the adapter asked for them. */
    QStringList getterCalls;
    /** Count of handler calls that came on another thread than the test's. */
    int wrongThreadCalls = 0;

private:
    void record(const QString& event);
};
