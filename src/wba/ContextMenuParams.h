// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

namespace WBA
{

/** The target of a context menu; valid only during ContextMenuHandler::OnBeforeContextMenu. */
class ContextMenuParams
{
public:
    virtual ~ContextMenuParams() = default;
    /** A combination of ContextMenuTypeFlags. */
    virtual std::int32_t GetTypeFlags() = 0;
};

} // namespace WBA
