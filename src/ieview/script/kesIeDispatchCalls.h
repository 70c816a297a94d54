// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <vector>

#include "webcontrol/IDispatch.h"

/**
 * Late-bound calls on a page's IDispatch by member name, the way a script would make them.
 * result must be an initialised VARIANT; the caller clears it.
 */
namespace kesIeDispatchCalls
{
/** Calls name (the object itself for an empty name) with arguments given first argument first. */
HRESULT callByName(
    IDispatch* dispatch, const std::wstring& name, const std::vector<VARIANT>& arguments, VARIANT* result);
/** Reads the property name. */
HRESULT getPropertyByName(IDispatch* dispatch, const std::wstring& name, VARIANT* result);
/** Writes value to the property name. */
HRESULT putPropertyByName(IDispatch* dispatch, const std::wstring& name, const VARIANT& value);
} // namespace kesIeDispatchCalls
