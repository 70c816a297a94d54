// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefPostDataElement.h"

#include <algorithm>
#include <cstring>

CefRefPtr<CefPostDataElement> CefPostDataElement::Create()
{
    return new CefPostDataElement();
}

void CefPostDataElement::SetToEmpty()
{
    m_type = PDE_TYPE_EMPTY;
    m_file.clear();
    m_bytes.clear();
}

void CefPostDataElement::SetToFile(const CefString& fileName)
{
    // Clearing first means the element holds only the file or only the bytes of its current type,
    // never leftovers of the other.
    SetToEmpty();
    m_type = PDE_TYPE_FILE;
    m_file = fileName;
}

void CefPostDataElement::SetToBytes(std::size_t size, const void* bytes)
{
    SetToEmpty();
    m_type = PDE_TYPE_BYTES;
    // A null buffer or a size of 0 still makes a bytes element, with a count of 0.
    if (bytes && size > 0) {
        const auto* begin = static_cast<const unsigned char*>(bytes);
        m_bytes.assign(begin, begin + size);
    }
}

cef_postdataelement_type_t CefPostDataElement::GetType() const
{
    return m_type;
}

CefString CefPostDataElement::GetFile() const
{
    return m_file;
}

std::size_t CefPostDataElement::GetBytesCount() const
{
    return m_bytes.size();
}

std::size_t CefPostDataElement::GetBytes(std::size_t size, void* bytes) const
{
    // Copies min(size, stored). For example, asking for 10 bytes of a 4-byte element copies 4 and
    // answers 4. A null buffer answers 0.
    const std::size_t count = std::min(size, m_bytes.size());
    if (!bytes || count == 0) {
        return 0;
    }
    std::memcpy(bytes, m_bytes.data(), count);
    return count;
}
