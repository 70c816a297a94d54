// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <memory>

namespace WBA
{

class Browser;
class DragData;

/** Drags into a browser; called on the engine's UI thread. */
class DragHandler
{
public:
    virtual ~DragHandler() = default;
    /** True cancels the drag. */
    virtual bool OnDragEnter(
        std::shared_ptr<Browser> browser, std::shared_ptr<DragData> dragData, std::int32_t allowedOperations)
        = 0;
};

} // namespace WBA
