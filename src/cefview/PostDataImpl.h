// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefPostData.h"
#include "wba/PostData.h"

namespace WBA
{

/** A host's view of an engine request body, handled as one byte block. */
class PostDataImpl : public PostData
{
public:
    explicit PostDataImpl(CefRefPtr<CefPostData> postData);

    void SetBytes(const void* bytes, std::size_t size) override;
    std::size_t GetBytesCount() override;
    std::size_t GetBytes(std::size_t size, void* buffer) override;

    CefRefPtr<CefPostData> postData() const;

private:
    /** The first element when it is a byte block, else null. */
    CefRefPtr<CefPostDataElement> firstBytes() const;

    CefRefPtr<CefPostData> m_postData;
};

} // namespace WBA
