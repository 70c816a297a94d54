// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/WebBrowserView.h"

#include <QContextMenuEvent>

#include "webcontrol/WebBrowser.h"
#include "webcontrol/WindowClass.h"

WebBrowserView::WebBrowserView(QWidget* parent)
    : QWebView(parent)
{
    WindowClass::set(this, QStringLiteral("Internet Explorer_Server"));
    // WA_NativeWindow gives the view a native window of its own instead of sharing its parent's.
    setAttribute(Qt::WA_NativeWindow);
}

void WebBrowserView::setControl(WebBrowser* control)
{
    m_control = control;
}

void WebBrowserView::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event keeps QWebView from showing its own default menu after the host's
    // handler has shown nothing or its own.
    if (m_control && m_control->contextMenuRequested(event)) {
        event->accept();
        return;
    }
    QWebView::contextMenuEvent(event);
}
