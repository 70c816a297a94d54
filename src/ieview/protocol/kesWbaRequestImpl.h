// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

#include "wba/Request.h"

class kesWbaPostDataImpl;

/** A request as ieview hands it to the host: URL, method and body, none of them checked. */
class kesWbaRequestImpl : public WBA::Request
{
public:
    std::wstring GetUrl() override;
    void SetUrl(const std::wstring& url) override;
    void SetMethod(const std::wstring& method) override;
    std::wstring GetMethod() override;
    /** Only a body of ieview's own is kept; any other, and null, leave the request without one. */
    void SetPostData(std::shared_ptr<WBA::PostData> body) override;
    std::shared_ptr<WBA::PostData> GetPostData() override;
    /** None: the pluggable protocol hands over no header of the page's request. */
    std::wstring GetHeader(const std::wstring& name) override;

private:
    std::wstring m_url;
    std::wstring m_method;
    std::shared_ptr<kesWbaPostDataImpl> m_body;
};
