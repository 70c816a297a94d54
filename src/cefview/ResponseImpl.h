// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefResponse.h"
#include "wba/Response.h"

namespace WBA
{

/** A host's view of the engine response a resource handler fills in. */
class ResponseImpl : public Response
{
public:
    explicit ResponseImpl(CefRefPtr<CefResponse> response);

    void SetStatus(std::int32_t status) override;
    void SetMimeType(const std::wstring& mimeType) override;

private:
    CefRefPtr<CefResponse> m_response;
};

} // namespace WBA
