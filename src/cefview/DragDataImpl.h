// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefDragData.h"
#include "engine/CefRefPtr.h"
#include "wba/DragData.h"

namespace WBA
{

/** A host's view of what is dragged into a browser. */
class DragDataImpl : public DragData
{
public:
    explicit DragDataImpl(CefRefPtr<CefDragData> data);

    bool IsFile() override;
    bool IsLink() override;
    /** Replaces fileNames only when the engine lists file names. */
    bool GetFileNames(std::vector<std::wstring>& fileNames) override;
    std::wstring GetLinkUrl() override;

private:
    CefRefPtr<CefDragData> m_data;
};

} // namespace WBA
