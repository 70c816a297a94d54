// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "webcontrol/IDispatch.h"

namespace WBA
{
struct JsValue;
struct JsVariant;
} // namespace WBA

/**
 * Conversions between Automation values and the browser abstraction's script values. A VARIANT
 * written by a conversion is owned by the caller (VariantClear); a failed one is left VT_EMPTY.
 */
namespace kesIeJsConversions
{
/** A zero-terminated UTF-16 text (null: empty) as a wide text. */
std::wstring wideFromOleText(const OLECHAR* text);
/** A BSTR (null: empty) as a wide text, inner zeros kept. */
std::wstring wideFromBstr(BSTR text);
/** A new BSTR holding text; null when memory runs out. */
BSTR bstrFromWide(const std::wstring& text);

/** Scalars and texts only; false for every other type, by-reference and array forms included. */
bool jsValueFromVariant(const VARIANT& source, WBA::JsValue& target);
/** Page to host: an IDispatch becomes a page object, anything else a plain value. */
bool jsVariantFromVariant(const VARIANT& source, WBA::JsVariant& target);
/** Empty, Bool, Double, Int and String only. */
bool variantFromJsValue(const WBA::JsValue& source, VARIANT& target);
/** Host to page: a host object is handed over as a new IDispatch of its own. */
bool variantFromJsVariantForPage(const WBA::JsVariant& source, VARIANT& target);
/** Host to page object: only objects that came from the page can go back to it. */
bool variantFromJsVariantForPageObject(const WBA::JsVariant& source, VARIANT& target);
} // namespace kesIeJsConversions
