// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QHash>
#include <QPointer>
#include <QUrl>

#include "engine/CefBrowser.h"
#include "engine/CefBrowserSettings.h"
#include "engine/CefClient.h"
#include "engine/CefFrame.h"
#include "engine/CefRefPtr.h"
#include "engine/CefWindowInfo.h"

class Engine;
class EnginePage;
class EngineV8Context;
class EngineView;
class QContextMenuEvent;
class QMimeData;
class QWebFrame;
class QWindow;

/**
 * One browser of the engine: a web view placed as the window info says, whose page events go to
 * the client's handlers. Lives on the UI thread; the engine keeps it until it has closed.
 */
class EngineBrowser : public CefBrowser
{
public:
    /** Makes the browser around page (a new page when null) and reports it to the client. */
    static CefRefPtr<EngineBrowser> create(Engine& engine, const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
        const CefBrowserSettings& settings, EnginePage* page, bool popup);

    CefRefPtr<CefBrowserHost> GetHost() override;
    int GetIdentifier() override;
    bool IsSame(CefRefPtr<CefBrowser> that) override;
    bool IsPopup() override;
    CefRefPtr<CefFrame> GetMainFrame() override;
    CefRefPtr<CefFrame> GetFrame(std::int64_t identifier) override;
    bool CanGoBack() override;
    bool CanGoForward() override;
    void StopLoad() override;
    bool SendProcessMessage(CefProcessId targetProcess, CefRefPtr<CefProcessMessage> message) override;

    bool isOpen() const;
    /** The client's request handler; null once the browser has closed. */
    CefRefPtr<CefRequestHandler> requestHandler() const;
    EngineView* view() const;
    EnginePage* page() const;
    CefRefPtr<CefFrame> frame(QWebFrame* frame);
    void load(const QUrl& url);
    /** Asks the life-span handler, then destroys the browser unless the handler keeps it. */
    void close(bool force);
    /** Ends the browser now: OnBeforeClose, then its window goes. */
    void destroy();

    /** The frame's document got a new window object: its old script context goes, a new one comes. */
    void scriptContextCleared(QWebFrame* frame);
    /** The frame has gone with its script context. */
    void scriptFrameGone(QObject* frame);
    CefRefPtr<CefV8Context> scriptContext(QWebFrame* frame) const;
    void frameLoadStarted(QWebFrame* frame);
    void frameLoadFinished(QWebFrame* frame, bool ok);
    /** True when the page or the handlers dealt with the event. */
    void contextMenuRequested(QContextMenuEvent* event);
    /** True when the drag is cancelled. */
    bool dragEntered(const QMimeData* data);
    void geolocationRequested(QWebFrame* frame);
    /** A page of this browser opened a popup that now navigates to url; false cancels it. */
    bool openPopup(EnginePage* popup, QWebFrame* openerFrame, const QUrl& url);

private:
    enum class State
    {
        Open,
        KeptByHandler,
        Closed,
    };

    EngineBrowser(int id, CefRefPtr<CefClient> client, const CefBrowserSettings& settings, bool popup);
    void attach(EnginePage* page, const CefWindowInfo& windowInfo);
    void viewDestroyed();
    /** Last steps of a closing browser: OnBeforeClose, then the engine and the client let go. */
    void finish();
    void releaseScriptContext(QObject* frame);

    const int m_id;
    CefRefPtr<CefClient> m_client;
    CefBrowserSettings m_settings;
    const bool m_popup;
    State m_state = State::Open;
    QPointer<EngineView> m_view;
    QPointer<EnginePage> m_page;
    // Stands for the parent window when that is no widget of this process.
    QPointer<QWindow> m_foreignParent;
    // The live script context of each frame's document; frames are keys only, never used.
    QHash<QObject*, CefRefPtr<EngineV8Context>> m_scriptContexts;
};
