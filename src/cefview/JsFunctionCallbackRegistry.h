// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace WBA
{

class JsFunctionCallback;

/**
 * The callbacks of page-function calls whose answer has not come yet, each under a token that
 * travels with the call: 16 upper-case hexadecimal digits, never all zeros. An answer whose
 * token names no waiting callback (forged, stale or repeated) finds nothing. Any thread.
 */
class JsFunctionCallbackRegistry
{
public:
    /** The token that stands for no callback. */
    static const std::wstring NoCallback;

    static JsFunctionCallbackRegistry& instance();

    /** Keeps the callback until its answer; its token. */
    std::wstring add(std::shared_ptr<JsFunctionCallback> callback);
    /** The callback of that token, no longer kept; null for an unknown or malformed token. */
    std::shared_ptr<JsFunctionCallback> take(const std::wstring& token);
    std::size_t size() const;

private:
    static bool parse(const std::wstring& token, std::uint64_t& key);

    mutable std::mutex m_mutex;
    std::map<std::uint64_t, std::shared_ptr<JsFunctionCallback>> m_pending;
    std::uint64_t m_lastKey = 0;
};

} // namespace WBA
