// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/DragDataImpl.h"

namespace WBA
{

DragDataImpl::DragDataImpl(CefRefPtr<CefDragData> data)
    : m_data(std::move(data))
{
}

bool DragDataImpl::IsFile()
{
    return m_data->IsFile();
}

bool DragDataImpl::IsLink()
{
    return m_data->IsLink();
}

bool DragDataImpl::GetFileNames(std::vector<std::wstring>& fileNames)
{
    std::vector<CefString> names;
    if (!m_data->GetFileNames(names)) {
        return false;
    }
    // The engine's names replace the caller's former contents rather than being appended to them.
    fileNames = std::move(names);
    return true;
}

std::wstring DragDataImpl::GetLinkUrl()
{
    // Converted from the engine's string type to std::wstring on return.
    return m_data->GetLinkURL();
}

} // namespace WBA
