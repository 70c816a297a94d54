// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/RequestImpl.h"

#include <algorithm>
#include <cwctype>

#include "cefview/PostDataImpl.h"

namespace WBA
{

RequestImpl::RequestImpl(CefRefPtr<CefRequest> request)
    : m_request(std::move(request))
{
}

std::wstring RequestImpl::GetUrl()
{
    return m_request->GetURL();
}

void RequestImpl::SetUrl(const std::wstring& url)
{
    m_request->SetURL(url);
}

void RequestImpl::SetMethod(const std::wstring& method)
{
    m_request->SetMethod(method);
}

std::wstring RequestImpl::GetMethod()
{
    return m_request->GetMethod();
}

void RequestImpl::SetPostData(std::shared_ptr<PostData> body)
{
    // A body that is null or not a PostDataImpl is ignored, so the request keeps its old body and
    // cached wrapper.
    auto own = std::dynamic_pointer_cast<PostDataImpl>(body);
    if (!own) {
        return;
    }
    m_request->SetPostData(own->postData());
    // Cached so that a later GetPostData returns the same wrapper the host passed in.
    m_postData = std::move(own);
}

std::shared_ptr<PostData> RequestImpl::GetPostData()
{
    // The wrapper is made once and reused; if the request has no body, null is returned and the
    // next call tries again.
    if (!m_postData) {
        if (CefRefPtr<CefPostData> body = m_request->GetPostData()) {
            m_postData = std::make_shared<PostDataImpl>(body);
        }
    }
    return m_postData;
}

CefRefPtr<CefRequest> RequestImpl::request() const
{
    return m_request;
}

std::wstring RequestImpl::GetHeader(const std::wstring& name)
{
    // Names compare case-insensitively, one character at a time through towlower, so
    // "content-type" matches "Content-Type"; lengths must be equal first.
    const auto sameName = [&name](const std::wstring& other) {
        return other.size() == name.size()
            && std::equal(other.begin(), other.end(), name.begin(),
                [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
    };
    CefRequest::HeaderMap headers;
    m_request->GetHeaderMap(headers);
    // The first match in map order wins; a missing header gives an empty string, the same as a
    // header present with an empty value.
    for (const auto& header : headers) {
        if (sameName(header.first)) {
            return header.second;
        }
    }
    return std::wstring();
}

} // namespace WBA
