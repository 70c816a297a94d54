// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/JsObject.h"

/**
 * A script object for tests to build pages and host objects from: no members, nothing to call or
 * read, no context and no exception. Subclasses override what their test needs.
 */
class FakeJsObject : public WBA::JsObject
{
public:
    void GetMembers(std::map<std::wstring, WBA::JsMemberKind>& members) override;
    bool CallFunction(
        const std::wstring& name, const std::vector<WBA::JsVariant>& arguments, WBA::JsVariant& result) override;
    bool GetProperty(const std::wstring& name, WBA::JsVariant& value) override;
    bool SetProperty(const std::wstring& name, const WBA::JsVariant& value) override;
    WBA::JsContext* GetContext() override;
    std::shared_ptr<WBA::JsException> GetLastException() override;
};
