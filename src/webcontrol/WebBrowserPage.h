// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QPointer>
#include <QWebPage>

class WebBrowser;

/**
 * The page of a WebBrowser control: the session's user agent and network access, and the
 * control's say over navigations, new windows, failures and script errors. A page opened for a
 * new window waits for its first navigation, which decides the control it goes to. GUI thread.
 */
class WebBrowserPage : public QWebPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebBrowserPage)

public:
    explicit WebBrowserPage(QObject* parent);
    ~WebBrowserPage() override;

    /** The control the page reports to; null once it closed. */
    void setControl(WebBrowser* control);
    WebBrowser* control() const;
    /** Keeps a connection made for the control, cut when the page goes. */
    void keep(const QMetaObject::Connection& connection);

protected:
    QString userAgentForUrl(const QUrl& url) const override;
    QWebPage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type) override;
    bool supportsExtension(Extension extension) const override;
    bool extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output) override;

private:
    WebBrowser* m_control = nullptr;
    // Set while this page waits for the first navigation of a new window.
    WebBrowser* m_opener = nullptr;
    // Cut in the destructor: the frames still signal while the web page's base part goes down.
    QList<QMetaObject::Connection> m_connections;
};
