// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <vector>

namespace WBA
{

/** What a drag into a browser carries. */
class DragData
{
public:
    virtual ~DragData() = default;
    /** True when files are dragged. */
    virtual bool IsFile() = 0;
    /** True when a link is dragged. */
    virtual bool IsLink() = 0;
    /** When true, fileNames is replaced by the dragged file names; when false it is left untouched. */
    virtual bool GetFileNames(std::vector<std::wstring>& fileNames) = 0;
    /** URL of a dragged link. */
    virtual std::wstring GetLinkUrl() = 0;
};

} // namespace WBA
