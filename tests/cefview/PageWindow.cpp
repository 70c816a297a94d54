// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/PageWindow.h"

#include <QTest>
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

constexpr int Width = 640;
constexpr int Height = 480;

} // namespace

bool PageWindow::open(WBA::Entry& entry, const std::shared_ptr<RecordingHostClient>& client, const QUrl& url)
{
    m_window.resize(Width, Height);
    m_window.show();
    if (!QTest::qWaitForWindowExposed(&m_window)) {
        return false;
    }
    const auto parent = entry.CreateWindowHandle();
    parent->SetHandle(m_window.winId());
    const auto rect = entry.CreateWindowRect();
    rect->Set(0, 0, Width, Height);
    const auto info = entry.CreateWindowInfo();
    info->SetAsChild(parent, rect);
    if (!entry.CreateBrowser(info, client, url.toString().toStdWString(), entry.CreateBrowserSettings())
        || !client->waitFor(QStringLiteral("end 200"))) {
        return false;
    }
    m_view = qobject_cast<QWebView*>(
        QWidget::find(static_cast<WId>(client->browsers.front()->GetHost()->GetWindowHandle()->GetHandle())));
    return m_view != nullptr;
}

QWebView* PageWindow::view() const
{
    return m_view;
}
