// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineView.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>

#include "engine/EngineBrowser.h"

EngineView::EngineView(QWidget* parent)
    : QWebView(parent)
{
}

void EngineView::setBrowser(EngineBrowser* browser)
{
    m_browser = browser;
}

// Without a browser the event is ignored and so passes on to the parent widget.
void EngineView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_browser) {
        m_browser->contextMenuRequested(event);
    } else {
        event->ignore();
    }
}

void EngineView::dragEnterEvent(QDragEnterEvent* event)
{
    // When the browser claims the drag, the view ignores the event and skips QWebView's own drag
    // handling.
    if (m_browser && m_browser->dragEntered(event->mimeData())) {
        event->ignore();
        return;
    }
    QWebView::dragEnterEvent(event);
}
