// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "wba/WindowHandle.h"
#include "wba/WindowInfo.h"

/** Where a browser's host window goes: the parent window and the rectangle's four edges. */
class kesWbaWindowInfoImpl : public WBA::WindowInfo
{
public:
    /** Takes the parent's handle and the placement's edges; a null argument leaves its part alone. */
    void SetAsChild(std::shared_ptr<WBA::WindowHandle> parent, std::shared_ptr<WBA::WindowRect> placement) override;
    bool IsValid() override;

    WBA::NativeWindow parent() const;
    std::int32_t left() const;
    std::int32_t top() const;
    std::int32_t right() const;
    std::int32_t bottom() const;

    /** start + size, kept within 32 bits where a sum of large values would overflow. */
    static std::int32_t farEdge(std::int32_t start, std::int32_t size);
    /** far - near, kept within 32 bits. */
    static std::int32_t extent(std::int32_t nearEdge, std::int32_t farEdge);

private:
    WBA::NativeWindow m_parent = 0;
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
};
