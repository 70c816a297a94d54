// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "wba/Callback.h"

class kesInternetProtocolSinkMgr;
class kesWbaRequestImpl;
namespace WBA
{
class ResourceHandler;
class Response;
} // namespace WBA

/**
 * The callback a host's resource handler gets for one custom-scheme request: its first Continue
 * hands the response headers, the MIME type and the first data notification to urlmon.
 */
class kesInternetProtocolSinkWbaCallbackImpl : public WBA::Callback
{
public:
    kesInternetProtocolSinkWbaCallbackImpl(std::shared_ptr<kesWbaRequestImpl> request,
        std::shared_ptr<WBA::ResourceHandler> handler, std::shared_ptr<kesInternetProtocolSinkMgr> sink);

    /** Does nothing: the request ends through urlmon's Abort. */
    void Cancel() override;
    void Continue() override;
    /**
     * Drops request, handler and sink once the protocol is terminated: a handler that keeps its
     * callback would otherwise keep itself alive through it. A later Continue does nothing.
     */
    void detach();

    /** The header text of a request of url: its path and host, always with the word GET. */
    static std::wstring requestHeaderText(const std::wstring& url);
    /** The header text of a response: status, and for 200 the type and a known length. */
    static std::wstring responseHeaderText(std::int32_t status, const std::wstring& mimeType, std::int64_t length);

private:
    std::shared_ptr<kesWbaRequestImpl> m_request;
    std::shared_ptr<WBA::ResourceHandler> m_handler;
    std::shared_ptr<kesInternetProtocolSinkMgr> m_sink;
    std::shared_ptr<WBA::Response> m_response;
    std::int64_t m_length = -1;
    std::wstring m_redirectUrl;
};
