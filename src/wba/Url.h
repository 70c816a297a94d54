// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

namespace WBA
{

/** A self-contained parsed URL; the path keeps its leading slash, the query has no question mark. */
class Url
{
public:
    virtual ~Url() = default;
    /** True when the text given to CreateUrl parsed. */
    virtual bool IsValid() = 0;
    /** Replaces the scheme. */
    virtual void SetScheme(const std::wstring& scheme) = 0;
    /** The scheme. */
    virtual std::wstring GetScheme() = 0;
    /** Replaces the host. */
    virtual void SetHost(const std::wstring& host) = 0;
    /** The host. */
    virtual std::wstring GetHost() = 0;
    /** Replaces the path. */
    virtual void SetPath(const std::wstring& path) = 0;
    /** The path. */
    virtual std::wstring GetPath() = 0;
    /** Replaces the query. */
    virtual void SetQuery(const std::wstring& query) = 0;
    /** The query. */
    virtual std::wstring GetQuery() = 0;
    /** With a host: the URL composed from its parts; without one: the text as parsed. */
    virtual std::wstring GetSpec() = 0;
};

} // namespace WBA
