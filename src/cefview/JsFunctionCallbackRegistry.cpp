// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/JsFunctionCallbackRegistry.h"

#include <cwchar>

#include <QRandomGenerator>

namespace WBA
{

// Sixteen '0' characters: the one well-formed token that take rejects, since add never hands out
// key 0.
const std::wstring JsFunctionCallbackRegistry::NoCallback(16, L'0');

JsFunctionCallbackRegistry& JsFunctionCallbackRegistry::instance()
{
    // A function-local static, so first use constructs it once even across threads and every
    // caller shares one map.
    static JsFunctionCallbackRegistry registry;
    return registry;
}

std::wstring JsFunctionCallbackRegistry::add(std::shared_ptr<JsFunctionCallback> callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Seeded once, on the first add; the shift by 16 leaves at most 48 random bits, so the counter
    // starts far from wrapping.
    if (m_lastKey == 0) {
        // Tokens do not start at a value another run would have used.
        m_lastKey = QRandomGenerator::global()->generate64() >> 16;
    }
    // The loop skips 0 after a wrap and any key still pending, so no two waiting callbacks share a
    // token.
    do {
        ++m_lastKey;
    } while (m_lastKey == 0 || m_pending.count(m_lastKey) != 0);
    m_pending.emplace(m_lastKey, std::move(callback));
    wchar_t text[17] = {};
    // Same format as JScriptImpl::tokenText: key 0x2A gives 000000000000002A.
    std::swprintf(text, 17, L"%016llX", static_cast<unsigned long long>(m_lastKey));
    return text;
}

std::shared_ptr<JsFunctionCallback> JsFunctionCallbackRegistry::take(const std::wstring& token)
{
    std::uint64_t key = 0;
    // Parsing needs no lock; malformed tokens and the all-zero key never reach the map.
    if (!parse(token, key) || key == 0) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_pending.find(key);
    if (found == m_pending.end()) {
        return nullptr;
    }
    // Moving out and erasing means a second answer with the same token finds nothing.
    std::shared_ptr<JsFunctionCallback> callback = std::move(found->second);
    m_pending.erase(found);
    return callback;
}

std::size_t JsFunctionCallbackRegistry::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.size();
}

bool JsFunctionCallbackRegistry::parse(const std::wstring& token, std::uint64_t& key)
{
    if (token.size() != 16) {
        return false;
    }
    key = 0;
    // Only upper-case hex digits pass, matching the format add writes; 16 digits fill exactly 64
    // bits, so no shift loses a digit.
    for (const wchar_t c : token) {
        int digit = 0;
        if (c >= L'0' && c <= L'9') {
            digit = c - L'0';
        } else if (c >= L'A' && c <= L'F') {
            digit = c - L'A' + 10;
        } else {
            return false;
        }
        key = (key << 4) | static_cast<std::uint64_t>(digit);
    }
    return true;
}

} // namespace WBA
