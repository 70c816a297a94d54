// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "engine/CefV8Value.h"
#include "wba/JsValue.h"
#include "wba/JsVariant.h"

namespace WBA
{

class V8ContextHolder;

/**
 * The four conversions between page values and the host's values: page value to plain value and
 * to variant, and back. Objects live in the page context of the given holder. Renderer thread,
 * inside that context.
 */
class JsValueConversion
{
public:
    /** Null and undefined give Empty; string, bool, number, date as such; anything else fails. */
    static bool toJsValue(const CefRefPtr<CefV8Value>& page, JsValue& value);
    /** Arrays element by element; other objects as page-object wrappers; the rest as plain values. */
    static bool toJsVariant(
        const CefRefPtr<CefV8Value>& page, const std::shared_ptr<V8ContextHolder>& holder, JsVariant& variant);
    /** Empty gives a null reference (undefined to the page); Array fails. */
    static bool fromJsValue(const JsValue& value, CefRefPtr<CefV8Value>& page);
    /**
     * A page object wrapped for the host goes back as itself when it belongs to holder's context;
     * any other object becomes a page object over it with its members.
     */
    static bool fromJsVariant(
        const JsVariant& variant, const std::shared_ptr<V8ContextHolder>& holder, CefRefPtr<CefV8Value>& page);
};

} // namespace WBA
