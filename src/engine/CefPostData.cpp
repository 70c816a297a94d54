// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefPostData.h"

#include <algorithm>

CefRefPtr<CefPostData> CefPostData::Create()
{
    return new CefPostData();
}

std::size_t CefPostData::GetElementCount() const
{
    return m_elements.size();
}

void CefPostData::GetElements(ElementVector& elements) const
{
    // Replaces the caller's vector with copies of the pointers, so the elements themselves are
    // shared with this body.
    elements = m_elements;
}

bool CefPostData::RemoveElement(CefRefPtr<CefPostDataElement> element)
{
    // find compares pointers by identity, so only that same object matches. If it was added twice,
    // only the first occurrence goes. Nulls are never stored, so a null element returns false.
    const auto found = std::find(m_elements.begin(), m_elements.end(), element);
    if (!element || found == m_elements.end()) {
        return false;
    }
    m_elements.erase(found);
    return true;
}

bool CefPostData::AddElement(CefRefPtr<CefPostDataElement> element)
{
    if (!element) {
        return false;
    }
    m_elements.push_back(std::move(element));
    return true;
}

void CefPostData::RemoveElements()
{
    m_elements.clear();
}
