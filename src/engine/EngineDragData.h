// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QList>
#include <QUrl>

#include "engine/CefDragData.h"

class QMimeData;

/** What is dragged into a browser: local files, or a link. */
class EngineDragData : public CefDragData
{
public:
    explicit EngineDragData(const QMimeData& data);

    bool IsLink() override;
    bool IsFile() override;
    CefString GetLinkURL() override;
    bool GetFileNames(std::vector<CefString>& names) override;

private:
    QList<QUrl> m_files;
    QUrl m_link;
};
