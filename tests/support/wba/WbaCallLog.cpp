// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/wba/WbaCallLog.h"

#include <thread>
#include <utility>

namespace
{
// Mute depth for each thread: nested Mutes on one thread add up, and muting one thread leaves
// calls from other threads recorded.
thread_local int t_muted = 0;
}

WbaCallLog::Mute::Mute()
{
    ++t_muted;
}

WbaCallLog::Mute::~Mute()
{
    --t_muted;
}

// Stores the name, arguments, browser and frame with the calling thread's id; the defaults of
// browser 0 and frame -1 mean no browser or frame.
void WbaCallLog::record(const std::string& name, std::vector<std::wstring> arguments, int browser, int frame)
{
    // Checked before locking, so muted calls never touch the shared list.
    if (t_muted > 0) {
        return;
    }
    WbaRecordedCall call;
    call.name = name;
    call.arguments = std::move(arguments);
    call.browser = browser;
    call.frame = frame;
    call.thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
}

std::vector<WbaRecordedCall> WbaCallLog::calls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock, so the caller can read it while other threads keep
    // recording.
    return m_calls;
}

std::vector<WbaRecordedCall> WbaCallLog::callsNamed(const std::string& name)
{
    std::vector<WbaRecordedCall> named;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& call : m_calls) {
        if (call.name == name) {
            named.push_back(call);
        }
    }
    return named;
}

// Counts without copying the calls; the polling wait of waitForCalls calls it again and again.
std::size_t WbaCallLog::count(const std::string& name)
{
    std::size_t found = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& call : m_calls) {
        if (call.name == name) {
            ++found;
        }
    }
    return found;
}

void WbaCallLog::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

std::wstring WbaCallLog::text(bool value)
{
    return value ? L"true" : L"false";
}

std::wstring WbaCallLog::text(const WBA::JsValue& value)
{
    // Each listed type gets a tag and its value: Int 5 gives "int:5", and Double 0.5 gives
    // "double:0.500000" through std::to_wstring.
    switch (value.type) {
    case WBA::JsValueType::Empty:
        return L"empty";
    case WBA::JsValueType::Bool:
        return L"bool:" + text(value.value.boolValue);
    case WBA::JsValueType::Double:
        return L"double:" + std::to_wstring(value.value.doubleValue);
    case WBA::JsValueType::Int:
        return L"int:" + std::to_wstring(value.value.intValue);
    case WBA::JsValueType::String:
        return L"string:" + value.stringValue;
    case WBA::JsValueType::UInt:
        return L"uint:" + std::to_wstring(value.value.uintValue);
    case WBA::JsValueType::Date:
        return L"date:" + std::to_wstring(value.value.int64Value);
    case WBA::JsValueType::Array: {
        std::wstring items;
        for (const auto& item : value.arrayValue) {
            // Items are joined by commas, recursing into nested arrays: [Bool true, Empty] gives
            // "array:[bool:true,empty]".
            items += (items.empty() ? L"" : L",") + text(item);
        }
        return L"array:[" + items + L"]";
    }
    }
    // Reached only for a type value outside the listed cases; it prints the numeric tag.
    return L"tag:" + std::to_wstring(static_cast<int>(value.type));
}
