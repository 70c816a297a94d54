// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <vector>

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

/** One element of a request body: nothing, a block of bytes or a file. */
class CEF_EXPORT CefPostDataElement : public virtual CefBase
{
public:
    static CefRefPtr<CefPostDataElement> Create();

    void SetToEmpty();
    void SetToFile(const CefString& fileName);
    void SetToBytes(std::size_t size, const void* bytes);
    cef_postdataelement_type_t GetType() const;
    CefString GetFile() const;
    std::size_t GetBytesCount() const;
    /** Copies up to size bytes into bytes and answers the count copied. */
    std::size_t GetBytes(std::size_t size, void* bytes) const;

private:
    CefPostDataElement() = default;

    cef_postdataelement_type_t m_type = PDE_TYPE_EMPTY;
    CefString m_file;
    std::vector<unsigned char> m_bytes;
};
