// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <vector>

#include "engine/CefBase.h"
#include "engine/CefPostDataElement.h"
#include "engine/CefRefPtr.h"

/** The body of a request: its elements in order. */
class CEF_EXPORT CefPostData : public virtual CefBase
{
public:
    using ElementVector = std::vector<CefRefPtr<CefPostDataElement>>;

    static CefRefPtr<CefPostData> Create();

    std::size_t GetElementCount() const;
    void GetElements(ElementVector& elements) const;
    /** False when the element is not part of the body. */
    bool RemoveElement(CefRefPtr<CefPostDataElement> element);
    /** False for a null element. */
    bool AddElement(CefRefPtr<CefPostDataElement> element);
    void RemoveElements();

private:
    CefPostData() = default;

    ElementVector m_elements;
};
