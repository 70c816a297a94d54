// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "wba/Constants.h"

namespace WBA
{

class Callback;
class Request;
class Response;

/** Serves one request instead of the network; every call comes on the engine's IO thread. */
class ResourceHandler
{
public:
    virtual ~ResourceHandler() = default;
    /** The engine abandons the request. */
    virtual void Cancel() = 0;
    /** After Continue: sets status and MIME type, the body length (-1 unknown) and maybe a redirect URL. */
    virtual void GetResponseHeaders(
        std::shared_ptr<Response> response, std::int64_t& responseLength, std::wstring& redirectUrl)
        = 0;
    /** Handled: callback's Continue follows once the headers are ready; Refused and Default end the request. */
    virtual ResourceResult ProcessRequest(std::shared_ptr<Request> request, std::shared_ptr<Callback> callback) = 0;
    /** Copies up to bytesToRead bytes; true with 0 bytes waits for Continue; false ends the body. */
    virtual bool ReadResponse(
        void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead, std::shared_ptr<Callback> callback)
        = 0;
};

} // namespace WBA
