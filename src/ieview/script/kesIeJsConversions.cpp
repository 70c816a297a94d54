// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/script/kesIeJsConversions.h"

#include <QString>

#include "ieview/script/kesIeJsObjectFromWbaJsObject.h"
#include "ieview/script/kesWbaJsObjectFromIeJsObject.h"
#include "wba/JsValue.h"
#include "wba/JsVariant.h"

namespace kesIeJsConversions
{

std::wstring wideFromOleText(const OLECHAR* text)
{
    // Reads up to the first zero.
    return text ? QString::fromUtf16(text).toStdWString() : std::wstring();
}

std::wstring wideFromBstr(BSTR text)
{
    // The length comes from SysStringLen, so inner zeros are kept: a BSTR holding "a", a zero and
    // "b" gives three characters.
    return text ? QString::fromUtf16(text, static_cast<int>(SysStringLen(text))).toStdWString() : std::wstring();
}

BSTR bstrFromWide(const std::wstring& text)
{
    // Going through QString turns the wide text into UTF-16 units, whatever width wchar_t has.
    const std::u16string units = QString::fromStdWString(text).toStdU16String();
    // The explicit count copies inner zeros too.
    return SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
}

bool jsValueFromVariant(const VARIANT& source, WBA::JsValue& target)
{
    // Only an exact type match converts. On false, target is left as it was.
    switch (source.vt) {
    case VT_EMPTY:
        target.Reset();
        return true;
    // Signed integer types go to SetInt and unsigned ones to SetUInt, each widened from its own
    // size.
    case VT_I1:
        target.SetInt(source.cVal);
        return true;
    case VT_I2:
        target.SetInt(source.iVal);
        return true;
    case VT_I4:
        target.SetInt(source.lVal);
        return true;
    case VT_UI1:
        target.SetUInt(source.bVal);
        return true;
    case VT_UI2:
        target.SetUInt(source.uiVal);
        return true;
    case VT_UI4:
        target.SetUInt(source.ulVal);
        return true;
    case VT_R4:
        target.SetDouble(static_cast<double>(source.fltVal));
        return true;
    case VT_R8:
        target.SetDouble(source.dblVal);
        return true;
    case VT_BSTR:
        target.SetString(wideFromBstr(source.bstrVal));
        return true;
    case VT_BOOL:
        // Any non-zero value counts as true, not only VARIANT_TRUE.
        target.SetBool(source.boolVal != 0);
        return true;
    default:
        return false;
    }
}

bool jsVariantFromVariant(const VARIANT& source, WBA::JsVariant& target)
{
    // The wrapper takes its own reference, so the host value keeps the page object alive after the
    // VARIANT is cleared.
    if (source.vt == VT_DISPATCH) {
        // A null IDispatch is a script object that is not there, not one to call.
        target.SetObject(source.pdispVal ? std::make_shared<kesWbaJsObjectFromIeJsObject>(source.pdispVal) : nullptr);
        return true;
    }
    WBA::JsValue value;
    // A failed conversion leaves target unchanged.
    if (!jsValueFromVariant(source, value)) {
        return false;
    }
    target.SetValue(value);
    return true;
}

bool variantFromJsValue(const WBA::JsValue& source, VARIANT& target)
{
    // Initialised first, so an Empty source and every failure both leave VT_EMPTY.
    VariantInit(&target);
    switch (source.type) {
    case WBA::JsValueType::Empty:
        return true;
    case WBA::JsValueType::Bool:
        target.vt = VT_BOOL;
        target.boolVal = source.value.boolValue ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
    case WBA::JsValueType::Double:
        target.vt = VT_R8;
        target.dblVal = source.value.doubleValue;
        return true;
    case WBA::JsValueType::Int:
        target.vt = VT_I4;
        target.lVal = source.value.intValue;
        return true;
    case WBA::JsValueType::String: {
        BSTR text = bstrFromWide(source.stringValue);
        // A null BSTR means allocation failed; target stays VT_EMPTY.
        if (!text) {
            return false;
        }
        target.vt = VT_BSTR;
        target.bstrVal = text;
        return true;
    }
    default:
        return false;
    }
}

bool variantFromJsVariantForPage(const WBA::JsVariant& source, VARIANT& target)
{
    switch (source.kind) {
    case WBA::JsVariantKind::Value:
        return variantFromJsValue(source.value, target);
    case WBA::JsVariantKind::Object: {
        VariantInit(&target);
        // The reference wrap returns becomes the VARIANT's own. A null host object gives null, and
        // so false.
        IDispatch* dispatch = kesIeJsObjectFromWbaJsObject::wrap(source.object);
        if (!dispatch) {
            return false;
        }
        target.vt = VT_DISPATCH;
        target.pdispVal = dispatch;
        return true;
    }
    default:
        // Any other kind gives false, with target VT_EMPTY.
        VariantInit(&target);
        return false;
    }
}

bool variantFromJsVariantForPageObject(const WBA::JsVariant& source, VARIANT& target)
{
    if (source.kind == WBA::JsVariantKind::Value) {
        return variantFromJsValue(source.value, target);
    }
    VariantInit(&target);
    if (source.kind != WBA::JsVariantKind::Object) {
        return false;
    }
    // Only an object that wraps a page IDispatch passes. A host object gives false with target
    // VT_EMPTY.
    const auto* pageObject = dynamic_cast<kesWbaJsObjectFromIeJsObject*>(source.object.get());
    if (!pageObject) {
        return false;
    }
    target.vt = VT_DISPATCH;
    target.pdispVal = pageObject->dispatch();
    // The VARIANT gets its own reference. The caller's VariantClear releases it, and the wrapper
    // keeps its own.
    target.pdispVal->AddRef();
    return true;
}

} // namespace kesIeJsConversions
