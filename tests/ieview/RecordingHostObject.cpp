// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/RecordingHostObject.h"

void RecordingHostObject::GetMembers(std::map<std::wstring, WBA::JsMemberKind>& target)
{
    // std::map::insert skips keys the target already holds, so a member the caller listed first
    // keeps its own kind.
    target.insert(members.begin(), members.end());
}

bool RecordingHostObject::CallFunction(
    const std::wstring& name, const std::vector<WBA::JsVariant>& arguments, WBA::JsVariant& result)
{
    // Every call is recorded and handed the same answer, whatever the verdict says.
    calls.push_back({L"call", name, arguments});
    result = answer;
    return verdict;
}

bool RecordingHostObject::GetProperty(const std::wstring& name, WBA::JsVariant& value)
{
    calls.push_back({L"get", name, {}});
    value = answer;
    return verdict;
}

bool RecordingHostObject::SetProperty(const std::wstring& name, const WBA::JsVariant& value)
{
    // The written value is stored as the only element of arguments, so tests read it as
    // arguments[0].
    calls.push_back({L"set", name, {value}});
    return verdict;
}
