// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <vector>

#include "wba/Url.h"
#include "webcontrol/WinInetUrl.h"

/**
 * A URL split by WinINet's rules into scheme, host, user name, password, path and extra
 * information (the query with its "?" and any fragment), and composed again by them.
 */
class kesWbaUrlImpl : public WBA::Url
{
public:
    /** Parses text; an object is made also when the text does not parse. */
    explicit kesWbaUrlImpl(const std::wstring& text);
    // The components point into the object's own buffers.
    kesWbaUrlImpl(const kesWbaUrlImpl&) = delete;
    kesWbaUrlImpl& operator=(const kesWbaUrlImpl&) = delete;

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
    /** One text part: its buffer, and the pointer and stated length in the components. */
    struct Part
    {
        std::vector<wchar_t> buffer;
        LPWSTR* pointer;
        DWORD* length;
    };

    static std::wstring textOf(const Part& part);
    static void setText(Part& part, const std::wstring& text);

    URL_COMPONENTSW m_components {};
    Part m_scheme;
    Part m_host;
    Part m_user;
    Part m_password;
    Part m_path;
    Part m_extra;
    bool m_valid = false;
};
