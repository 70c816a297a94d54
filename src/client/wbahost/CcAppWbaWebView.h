// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QSharedPointer>
#include <QUrl>
#include <QWidget>

#include "client/wbahost/WbaBrowserWeakPtr.h"

class CcAppRPCMessageSender;
class CcAppWbaClient;
class CcAppWbaCore;

namespace WBA
{
class Browser;
} // namespace WBA

/**
 * The widget inside the main window that hosts the engine's browser window and loads the web UI
 * into it; reports when the page has loaded and when its browsers have closed. Child of the main
 * window; main thread.
 */
class CcAppWbaWebView : public QWidget
{
    Q_OBJECT

public:
    explicit CcAppWbaWebView(const QSharedPointer<CcAppWbaCore>& core, QWidget* parent = nullptr);
    ~CcAppWbaWebView() override;
    Q_DISABLE_COPY_MOVE(CcAppWbaWebView)

    /** Asks the engine for the page browser that shows url; false when the engine refused. */
    bool createBrowser(const QUrl& url);
    /** Tells the page browser that its host window starts moving or resizing. */
    void notifyMoveOrResizeStarted();
    /** The client of the browsers; null before createBrowser. */
    std::shared_ptr<CcAppWbaClient> client() const;
    /** The page browser; empty until the engine reported it. */
    std::weak_ptr<WBA::Browser> mainBrowser() const;

signals:
    /** The first page load finished. */
    void ready();
    /** The browsers have closed after prepareToClose(). */
    void readyToClose();

public slots:
    void prepareToClose();
    void onBrowserCreated(WbaBrowserWeakPtr browser);
    void onLoadStarted(WbaBrowserWeakPtr browser);
    void onLoadFinished(WbaBrowserWeakPtr browser);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    bool isEngine(const wchar_t* shortName) const;
    bool isMainBrowser(const std::shared_ptr<WBA::Browser>& browser) const;
    /** Moves a browser's own top-level window over the main window; child windows stay. */
    void placeBrowserWindow(const std::shared_ptr<WBA::Browser>& browser);
    void emitReadyToClose();

    QSharedPointer<CcAppWbaCore> m_core;
    std::shared_ptr<CcAppWbaClient> m_client;
    QUrl m_url;
    bool m_urlLoaded = false;
    bool m_mainBrowserSeen = false;
    bool m_readyEmitted = false;
    bool m_readyToCloseEmitted = false;
    std::weak_ptr<WBA::Browser> m_mainBrowser;
    std::shared_ptr<CcAppRPCMessageSender> m_messageSender;
};
