// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineContextMenuParams.h"

#include <QWebFrame>
#include <QWebHitTestResult>
#include <QWebPage>

// The flags start from PAGE. A hit in a child frame adds FRAME, a link adds LINK and keeps its
// URL, an image adds MEDIA, a selection adds SELECTION, and editable content adds EDITABLE. For
// example, a linked image in the main frame gives PAGE, LINK and MEDIA.
EngineContextMenuParams::EngineContextMenuParams(const QWebHitTestResult& hit, const QPoint& position)
    : m_position(position)
{
    m_flags = CM_TYPEFLAG_PAGE;
    if (hit.frame() && hit.frame()->page() && hit.frame() != hit.frame()->page()->mainFrame()) {
        m_flags |= CM_TYPEFLAG_FRAME;
    }
    if (!hit.linkUrl().isEmpty()) {
        m_flags |= CM_TYPEFLAG_LINK;
        m_linkUrl = hit.linkUrl().toString();
    }
    if (!hit.imageUrl().isEmpty()) {
        m_flags |= CM_TYPEFLAG_MEDIA;
    }
    if (hit.isContentSelected()) {
        m_flags |= CM_TYPEFLAG_SELECTION;
        if (hit.frame() && hit.frame()->page()) {
            // The text is the page's whole selection, not only what lies under the click.
            m_selectionText = hit.frame()->page()->selectedText();
        }
    }
    if (hit.isContentEditable()) {
        m_flags |= CM_TYPEFLAG_EDITABLE;
    }
}

int EngineContextMenuParams::GetTypeFlags()
{
    return m_flags;
}

CefString EngineContextMenuParams::GetLinkUrl()
{
    return m_linkUrl.toStdWString();
}

CefString EngineContextMenuParams::GetSelectionText()
{
    return m_selectionText.toStdWString();
}

bool EngineContextMenuParams::IsEditable()
{
    // This is read from the flags, so it always agrees with GetTypeFlags.
    return (m_flags & CM_TYPEFLAG_EDITABLE) != 0;
}

// Coordinates are the event's widget-relative position, not the global one.
int EngineContextMenuParams::GetXCoord()
{
    return m_position.x();
}

int EngineContextMenuParams::GetYCoord()
{
    return m_position.y();
}
