// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QPoint>
#include <QString>

#include "engine/CefContextMenuParams.h"

class QWebHitTestResult;

/** What a context menu was opened on, taken from the page's hit test at the click. */
class EngineContextMenuParams : public CefContextMenuParams
{
public:
    EngineContextMenuParams(const QWebHitTestResult& hit, const QPoint& position);

    int GetTypeFlags() override;
    CefString GetLinkUrl() override;
    CefString GetSelectionText() override;
    bool IsEditable() override;
    int GetXCoord() override;
    int GetYCoord() override;

private:
    int m_flags = CM_TYPEFLAG_NONE;
    QString m_linkUrl;
    QString m_selectionText;
    QPoint m_position;
};
