// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineDragData.h"

#include <QMimeData>

// Every local file URL goes to the file list, and only the first other URL becomes the link. When
// neither is found, dropped text becomes the link only if it parses strictly and has a scheme, so
// plain words give nothing.
EngineDragData::EngineDragData(const QMimeData& data)
{
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            m_files.append(url);
        } else if (m_link.isEmpty()) {
            m_link = url;
        }
    }
    if (m_files.isEmpty() && m_link.isEmpty() && data.hasText()) {
        const QUrl text(data.text().trimmed(), QUrl::StrictMode);
        if (text.isValid() && !text.scheme().isEmpty()) {
            m_link = text;
        }
    }
}

// Files take precedence: a drag carrying both files and a link reports only as a file drag.
bool EngineDragData::IsLink()
{
    return m_files.isEmpty() && !m_link.isEmpty();
}

bool EngineDragData::IsFile()
{
    return !m_files.isEmpty();
}

CefString EngineDragData::GetLinkURL()
{
    return IsLink() ? m_link.toString().toStdWString() : CefString();
}

bool EngineDragData::GetFileNames(std::vector<CefString>& names)
{
    if (m_files.isEmpty()) {
        return false;
    }
    names.clear();
    for (const QUrl& file : m_files) {
        names.push_back(file.toLocalFile().toStdWString());
    }
    return true;
}
