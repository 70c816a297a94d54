// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wba/Constants.h"

namespace WBA
{

class JsContext;
class JsException;
struct JsVariant;

/**
 * A script object: a page object wrapped by the adapter (used on the renderer thread only), or a
 * host object exposed to pages.
 */
class JsObject
{
public:
    virtual ~JsObject() = default;
    /** Adds one entry per exposed member; page objects add nothing. */
    virtual void GetMembers(std::map<std::wstring, JsMemberKind>& members) = 0;
    /** Calls the member function name (a page object itself for an empty name); true when result was stored. */
    virtual bool CallFunction(const std::wstring& name, const std::vector<JsVariant>& arguments, JsVariant& result) = 0;
    /** Reads the property name into value; false when it cannot be read. */
    virtual bool GetProperty(const std::wstring& name, JsVariant& value) = 0;
    /** Sets the property name to value. */
    virtual bool SetProperty(const std::wstring& name, const JsVariant& value) = 0;
    /** The page context of a wrapped page object, owned by this object; null otherwise. */
    virtual JsContext* GetContext() = 0;
    /** The exception of the last failed CallFunction, null when it did not throw. */
    virtual std::shared_ptr<JsException> GetLastException() = 0;
};

} // namespace WBA
