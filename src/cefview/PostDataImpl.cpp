// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/PostDataImpl.h"

namespace WBA
{

PostDataImpl::PostDataImpl(CefRefPtr<CefPostData> postData)
    : m_postData(std::move(postData))
{
}

void PostDataImpl::SetBytes(const void* bytes, std::size_t size)
{
    // Removes every existing element first, so afterwards the body is exactly one byte element;
    // calling SetBytes twice keeps only the second block.
    m_postData->RemoveElements();
    CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
    element->SetToBytes(size, bytes);
    m_postData->AddElement(element);
}

std::size_t PostDataImpl::GetBytesCount()
{
    // Gives 0 when the body is empty or its first element is not a byte block; bytes in any later
    // element are never counted.
    const CefRefPtr<CefPostDataElement> element = firstBytes();
    return element ? element->GetBytesCount() : 0;
}

std::size_t PostDataImpl::GetBytes(std::size_t size, void* buffer)
{
    const CefRefPtr<CefPostDataElement> element = firstBytes();
    // Copies at most size bytes from the first element and returns how many were copied, or 0 in
    // the same cases as the count.
    return element ? element->GetBytes(size, buffer) : 0;
}

CefRefPtr<CefPostData> PostDataImpl::postData() const
{
    return m_postData;
}

CefRefPtr<CefPostDataElement> PostDataImpl::firstBytes() const
{
    // The elements are fetched again on each call, so the answer follows the body as it is now.
    CefPostData::ElementVector elements;
    m_postData->GetElements(elements);
    if (elements.empty() || elements.front()->GetType() != PDE_TYPE_BYTES) {
        return nullptr;
    }
    return elements.front();
}

} // namespace WBA
