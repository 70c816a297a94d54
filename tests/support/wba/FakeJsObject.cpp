// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/wba/FakeJsObject.h"

// Leaves the map untouched, so the object adds no members of its own.
void FakeJsObject::GetMembers(std::map<std::wstring, WBA::JsMemberKind>&)
{
}

bool FakeJsObject::CallFunction(const std::wstring&, const std::vector<WBA::JsVariant>&, WBA::JsVariant&)
{
    // Every call fails and result is left as it came.
    return false;
}

bool FakeJsObject::GetProperty(const std::wstring&, WBA::JsVariant&)
{
    return false;
}

bool FakeJsObject::SetProperty(const std::wstring&, const WBA::JsVariant&)
{
    return false;
}

WBA::JsContext* FakeJsObject::GetContext()
{
    return nullptr;
}

std::shared_ptr<WBA::JsException> FakeJsObject::GetLastException()
{
    return nullptr;
}
