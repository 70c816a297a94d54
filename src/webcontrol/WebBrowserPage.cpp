// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/WebBrowserPage.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QWebFrame>

#include "webcontrol/InternetSession.h"
#include "webcontrol/ProtocolNetworkAccessManager.h"
#include "webcontrol/WebBrowser.h"

namespace
{
// WebKit's own errors that are no failure of the page: a navigation replaced by another one.
constexpr int kFrameLoadInterrupted = 102;

/** One network access for every control, so that the pages of the process share their cookies. */
QNetworkAccessManager* sharedNetworkAccess()
{
    // QPointer turns null if the manager is destroyed, so a new one is made then. Its parent is
    // the application, not a page, so closing a page never takes the shared cookies with it.
    static QPointer<ProtocolNetworkAccessManager> manager;
    if (!manager) {
        manager = new ProtocolNetworkAccessManager(QCoreApplication::instance());
    }
    return manager;
}

/** The status a failure reports: the HTTP status, or the urlmon error that fits the network's. */
LONG statusOf(const QWebPage::ErrorPageExtensionOption& failure)
{
    // HTTP failures report their status code itself, such as 404. Among network errors, host or
    // content not found gives INET_E_RESOURCE_NOT_FOUND and refused or timed-out connections give
    // INET_E_CANNOT_CONNECT. Every other error, of any domain, gives INET_E_DOWNLOAD_FAILURE.
    if (failure.domain == QWebPage::Http) {
        return failure.error;
    }
    if (failure.domain == QWebPage::QtNetwork) {
        switch (failure.error) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ContentNotFoundError:
            return INET_E_RESOURCE_NOT_FOUND;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::TimeoutError:
            return INET_E_CANNOT_CONNECT;
        default:
            break;
        }
    }
    return INET_E_DOWNLOAD_FAILURE;
}

// A cancelled network reply and WebKit's interrupted load both come from a navigation that another
// one replaced. Neither is reported to the control nor given an error page. Any error from another
// domain, HTTP included, counts as a failure.
bool isFailure(const QWebPage::ErrorPageExtensionOption& failure)
{
    if (failure.domain == QWebPage::QtNetwork) {
        return failure.error != QNetworkReply::OperationCanceledError;
    }
    if (failure.domain == QWebPage::WebKit) {
        return failure.error != kFrameLoadInterrupted;
    }
    return true;
}

const char kErrorPage[] = "<!DOCTYPE html><html><head><title>This page can't be displayed</title></head>"
                          "<body><h1>This page can't be displayed</h1></body></html>";
} // namespace

WebBrowserPage::WebBrowserPage(QObject* parent)
    : QWebPage(parent)
{
    setNetworkAccessManager(sharedNetworkAccess());
    connect(this, &QWebPage::windowCloseRequested, this, [this]() {
        // m_control is null once the control has closed, and a page made by createWindow has none
        // until setControl. In both cases the signal is dropped.
        if (m_control) {
            m_control->windowCloseRequested();
        }
    });
    connect(this, &QWebPage::consoleMessageReceived, this,
        [this](MessageSource source, MessageLevel level, const QString& message, int, const QString&) {
            // Only JavaScript errors reach the control; logs, warnings and messages from other
            // sources are ignored.
            if (m_control && source == JSMessageSource && level == ErrorMessageLevel) {
                m_control->scriptError(message);
            }
        });
}

WebBrowserPage::~WebBrowserPage()
{
    // Cleared before the connections are cut, so a signal arriving during teardown finds no
    // control to call.
    m_control = nullptr;
    for (const QMetaObject::Connection& connection : qAsConst(m_connections)) {
        disconnect(connection);
    }
    // Releases the reference createWindow took when the page goes before its first navigation has
    // decided its window.
    if (m_opener) {
        m_opener->Release();
    }
}

void WebBrowserPage::setControl(WebBrowser* control)
{
    m_control = control;
}

WebBrowser* WebBrowserPage::control() const
{
    return m_control;
}

void WebBrowserPage::keep(const QMetaObject::Connection& connection)
{
    m_connections << connection;
}

QString WebBrowserPage::userAgentForUrl(const QUrl& url) const
{
    const QString agent = QString::fromStdString(InternetSession::instance().userAgent());
    return agent.isEmpty() ? QWebPage::userAgentForUrl(url) : agent;
}

QWebPage* WebBrowserPage::createWindow(WebWindowType /*type*/)
{
    // Without a control or a view the new page would have no owner, so returning null refuses the
    // window.
    if (!m_control || !view()) {
        return nullptr;
    }
    // Owned by the opener's view until a control takes it, so a window that never navigates goes
    // with its opener.
    auto* page = new WebBrowserPage(view());
    // This reference keeps the opener alive until acceptNavigationRequest asks it, or until the
    // destructor releases it.
    page->m_opener = m_control;
    m_control->AddRef();
    return page;
}

bool WebBrowserPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
{
    if (!frame) {
        // A link into a new window: createWindow follows.
        return QWebPage::acceptNavigationRequest(frame, request, type);
    }
    // Only the first main-frame navigation of a new-window page goes to the opener. m_opener is
    // cleared before the call so this happens once. The local copy keeps the pointer for the
    // Release. On refusal the page deletes itself later, since it is still inside a WebKit
    // callback.
    if (m_opener && frame == mainFrame()) {
        WebBrowser* opener = m_opener;
        m_opener = nullptr;
        const bool opened = opener->newWindow(this, request.url());
        opener->Release();
        if (!opened) {
            deleteLater();
            return false;
        }
    }
    return m_control && m_control->beforeNavigate(frame, request);
}

bool WebBrowserPage::supportsExtension(Extension extension) const
{
    return extension == ErrorPageExtension || QWebPage::supportsExtension(extension);
}

bool WebBrowserPage::extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output)
{
    if (extension != ErrorPageExtension || !option) {
        return QWebPage::extension(extension, option, output);
    }
    const auto* failure = static_cast<const ErrorPageExtensionOption*>(option);
    // Returning false leaves WebKit's own handling. This happens for non-failures, after the
    // control has closed, or when a sink took the failure over.
    if (!m_control || !isFailure(*failure)) {
        return false;
    }
    if (m_control->navigateError(failure->frame, failure->url, statusOf(*failure))) {
        return false;
    }
    // Returning true with this content makes WebKit show the fixed error page in the failed frame.
    if (auto* page = static_cast<ErrorPageExtensionReturn*>(output)) {
        page->content = QByteArray(kErrorPage);
        page->contentType = QStringLiteral("text/html");
        page->encoding = QStringLiteral("utf-8");
    }
    return true;
}
