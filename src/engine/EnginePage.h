// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QList>
#include <QPointer>
#include <QWebPage>

#include "engine/CefRefPtr.h"
#include "engine/EngineBrowser.h"

class Engine;

/**
 * The page of one browser: the engine's user agent and network access, and the browser's say
 * over new windows. A popup's page waits for its first navigation before its browser is made.
 */
class EnginePage : public QWebPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnginePage)

public:
    EnginePage(Engine& engine, QObject* parent);
    ~EnginePage() override;

    EngineBrowser* browser() const;
    void setBrowser(EngineBrowser* browser);

protected:
    QString userAgentForUrl(const QUrl& url) const override;
    QWebPage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type) override;
    bool supportsExtension(Extension extension) const override;
    /** Notes why a document failed (its port refused, say); the engine's own error handling shows nothing. */
    bool extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output) override;

private:
    /** Hands the frame's load events to the page's browser. */
    void hookFrame(QWebFrame* frame);

    Engine& m_engine;
    EngineBrowser* m_browser = nullptr;
    // Set while this page is a popup whose browser is not made yet.
    CefRefPtr<EngineBrowser> m_opener;
    QPointer<QWebFrame> m_openerFrame;
    // Cut in the destructor: the web page still signals while its base part goes down.
    QList<QMetaObject::Connection> m_connections;
};
