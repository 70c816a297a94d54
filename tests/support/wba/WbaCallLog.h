// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/wba/WbaRecordedCall.h"
#include "wba/JsValue.h"

/** The calls the host made into one recorder entry's objects; shared by those objects, safe on any thread. */
class WbaCallLog
{
public:
    void record(const std::string& name, std::vector<std::wstring> arguments = {}, int browser = 0, int frame = -1);
    std::vector<WbaRecordedCall> calls();
    std::vector<WbaRecordedCall> callsNamed(const std::string& name);
    std::size_t count(const std::string& name);
    void clear();

    /** While one lives, calls on this thread are not recorded: the adapter's own reads of its objects. */
    class Mute
    {
    public:
        Mute();
        ~Mute();
        Mute(const Mute&) = delete;
        Mute& operator=(const Mute&) = delete;
    };

    static std::wstring text(bool value);
    /** A plain value in text form: "int:5", "string:abc", "array:[bool:true,empty]". */
    static std::wstring text(const WBA::JsValue& value);

private:
    std::mutex m_mutex;
    std::vector<WbaRecordedCall> m_calls;
};

using WbaCallLogPtr = std::shared_ptr<WbaCallLog>;
