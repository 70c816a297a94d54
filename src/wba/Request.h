// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

namespace WBA
{

class PostData;

/** A request: URL, method, headers and body. */
class Request
{
public:
    virtual ~Request() = default;
    /** The request URL. */
    virtual std::wstring GetUrl() = 0;
    /** Replaces the request URL. */
    virtual void SetUrl(const std::wstring& url) = 0;
    /** Sets the method, such as "POST". */
    virtual void SetMethod(const std::wstring& method) = 0;
    /** The request method. */
    virtual std::wstring GetMethod() = 0;
    /** Sets the body; a body of another implementation is not taken. */
    virtual void SetPostData(std::shared_ptr<PostData> body) = 0;
    /** The body, null when there is none; the same object on every call for one request. */
    virtual std::shared_ptr<PostData> GetPostData() = 0;
    /** The value of the header called name, whatever its case; empty when the request has none. */
    virtual std::wstring GetHeader(const std::wstring& name) = 0;
};

} // namespace WBA
