// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/wba/FakeJsObject.h"
#include "wba/JsVariant.h"

/**
 * A host script object with the members a test gives it: it records every call, read and write
 * and answers with the verdict and value the test set.
 */
class RecordingHostObject : public FakeJsObject
{
public:
    struct Call
    {
        std::wstring operation; // "call", "get" or "set"
        std::wstring name;
        std::vector<WBA::JsVariant> arguments; // the value written, for "set"
    };

    void GetMembers(std::map<std::wstring, WBA::JsMemberKind>& target) override;
    bool CallFunction(
        const std::wstring& name, const std::vector<WBA::JsVariant>& arguments, WBA::JsVariant& result) override;
    bool GetProperty(const std::wstring& name, WBA::JsVariant& value) override;
    bool SetProperty(const std::wstring& name, const WBA::JsVariant& value) override;

    std::map<std::wstring, WBA::JsMemberKind> members;
    bool verdict = true;
    WBA::JsVariant answer;
    std::vector<Call> calls;
};
