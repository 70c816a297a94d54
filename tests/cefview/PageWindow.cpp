// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/PageWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QWebFrame>
#include <QWebView>

#include "cefview/RecordingHostClient.h"
#include "wba/Browser.h"
#include "wba/BrowserHost.h"
#include "wba/Entry.h"
#include "wba/WindowHandle.h"
#include "wba/WindowInfo.h"
#include "wba/WindowRect.h"

namespace
{

// The browser is made as a child rect of exactly this size at the origin, so the engine's view
// covers the whole shown window.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Bounds how long send polls for window.result; when it runs out, send gives back an empty object.
constexpr int kRequestTimeoutMs = 20000;

// Sends a request from the page and keeps its outcome in window.result; a synchronous request
// that fails throws, which counts as status 0.
const QByteArray kCallScript = R"(
function call(method, url, body, type, sync) {
    window.result = null;
    var x = new XMLHttpRequest();
    var done = function() {
        window.result = { status: x.status, type: x.getResponseHeader('Content-Type') || '', body: x.responseText };
    };
    x.open(method, url, !sync);
    if (type) { x.setRequestHeader('Content-Type', type); }
    if (!sync) { x.onloadend = done; }
    try { x.send(body); } catch (e) { window.result = { status: 0, type: '', body: '' }; return; }
    if (sync) { done(); }
}
)";

// Builds a JavaScript string literal by putting text in a one-element JSON array, writing it
// compactly and cutting off the brackets. For example, a"b becomes ["a\"b"], and then "a\"b" with
// its quotes and escapes.
QString jsString(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

bool PageWindow::open(WBA::Entry& entry, const std::shared_ptr<RecordingHostClient>& client, const QUrl& url)
{
    m_window.resize(kWidth, kHeight);
    m_window.show();
    // The window must be exposed before its winId is handed to the engine as the parent handle.
    if (!QTest::qWaitForWindowExposed(&m_window)) {
        return false;
    }
    const auto parent = entry.CreateWindowHandle();
    parent->SetHandle(m_window.winId());
    const auto rect = entry.CreateWindowRect();
    rect->Set(0, 0, kWidth, kHeight);
    const auto info = entry.CreateWindowInfo();
    info->SetAsChild(parent, rect);
    // Only main-frame loads record "end 200", so any other status or a failed load makes open
    // false once the client's wait guard runs out.
    if (!entry.CreateBrowser(info, client, url.toString().toStdWString(), entry.CreateBrowserSettings())
        || !client->waitFor(QStringLiteral("end 200"))) {
        return false;
    }
    // Maps the native handle that the browser's host reports back to a Qt widget; the result is
    // null when no widget has that handle or when the widget is not a QWebView.
    m_view = qobject_cast<QWebView*>(
        QWidget::find(static_cast<WId>(client->browsers.front()->GetHost()->GetWindowHandle()->GetHandle())));
    return m_view != nullptr;
}

QWebView* PageWindow::view() const
{
    return m_view;
}

QJsonObject PageWindow::send(
    const QString& method, const QString& url, const QString& body, const QString& type, bool sync)
{
    // Needs a successful open first, because m_view is null until then.
    QWebFrame* frame = m_view->page()->mainFrame();
    // call is defined again on every send so that it exists in whatever page the frame shows now.
    frame->evaluateJavaScript(QString::fromUtf8(kCallScript));
    const QString script
        = QStringLiteral("call(%1, %2, %3, %4, %5)")
              .arg(jsString(method), jsString(url), body.isNull() ? QStringLiteral("null") : jsString(body),
                  type.isEmpty() ? QStringLiteral("null") : jsString(type),
                  sync ? QStringLiteral("true") : QStringLiteral("false"));
    frame->evaluateJavaScript(script);
    // call resets window.result to null before it sends, so the poll only ends when this request
    // has finished or thrown.
    if (!QTest::qWaitFor([&]() { return !frame->evaluateJavaScript(QStringLiteral("window.result")).isNull(); },
            kRequestTimeoutMs)) {
        return {};
    }
    // The result goes through JSON.stringify so that it arrives as one JSON object holding a
    // numeric status and string type and body.
    return QJsonDocument::fromJson(
        frame->evaluateJavaScript(QStringLiteral("JSON.stringify(window.result)")).toString().toUtf8())
        .object();
}
