// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "engine/CefRequest.h"
#include "wba/Request.h"

namespace WBA
{

class PostDataImpl;

/** A host's view of an engine request; keeps the request alive and its body wrapper once made. */
class RequestImpl : public Request
{
public:
    explicit RequestImpl(CefRefPtr<CefRequest> request);

    std::wstring GetUrl() override;
    void SetUrl(const std::wstring& url) override;
    void SetMethod(const std::wstring& method) override;
    std::wstring GetMethod() override;
    /** Takes only a body this adapter made. */
    void SetPostData(std::shared_ptr<PostData> body) override;
    std::shared_ptr<PostData> GetPostData() override;
    std::wstring GetHeader(const std::wstring& name) override;

    CefRefPtr<CefRequest> request() const;

private:
    CefRefPtr<CefRequest> m_request;
    std::shared_ptr<PostDataImpl> m_postData;
};

} // namespace WBA
