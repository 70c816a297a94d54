// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "engine/CefURLParts.h"
#include "wba/Url.h"

namespace WBA
{

/** A URL the host takes apart and puts together again, over the engine's URL parts. */
class UrlImpl : public Url
{
public:
    /** Parses a non-empty text; an empty one gives an empty URL that is not valid. */
    explicit UrlImpl(const std::wstring& text);

    bool IsValid() override;
    void SetScheme(const std::wstring& scheme) override;
    std::wstring GetScheme() override;
    void SetHost(const std::wstring& host) override;
    std::wstring GetHost() override;
    void SetPath(const std::wstring& path) override;
    std::wstring GetPath() override;
    void SetQuery(const std::wstring& query) override;
    std::wstring GetQuery() override;
    std::wstring GetSpec() override;

private:
    CefURLParts m_parts;
    bool m_parsed = false;
};

} // namespace WBA
