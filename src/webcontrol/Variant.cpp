// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/Variant.h"

#include <cstring>

#include "webcontrol/IDispatch.h"
#include "webcontrol/SafeArray.h"

namespace
{
// The one array form is accepted only as an exact match, checked before any reference bit is
// stripped, so VT_BYREF | VT_ARRAY | VT_UI1 is rejected. A reference to any listed type passes:
// VT_BYREF | VT_I4 becomes VT_I4 and is known. A reference to VT_EMPTY or VT_NULL is not known.
bool isKnownType(VARTYPE vt)
{
    if (vt == (VT_ARRAY | VT_UI1)) {
        return true;
    }
    if (vt & VT_BYREF) {
        vt = static_cast<VARTYPE>(vt & ~VT_BYREF);
        if (vt == VT_EMPTY || vt == VT_NULL) {
            return false;
        }
    }
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_VARIANT:
    case VT_UNKNOWN:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}
} // namespace

void VariantInit(VARIANT* variant)
{
    std::memset(variant, 0, sizeof *variant);
    variant->vt = VT_EMPTY;
}

// Reference types fall into the default case, so clearing one frees nothing it points at. Owned
// text, interfaces and the byte array are freed before the variant is reset to VT_EMPTY.
HRESULT VariantClear(VARIANT* variant)
{
    if (!variant) {
        return E_INVALIDARG;
    }
    // A plain VT_VARIANT only exists by reference.
    if (!isKnownType(variant->vt) || variant->vt == VT_VARIANT) {
        return E_INVALIDARG;
    }
    switch (variant->vt) {
    case VT_BSTR:
        SysFreeString(variant->bstrVal);
        break;
    case VT_DISPATCH:
        if (variant->pdispVal) {
            variant->pdispVal->Release();
        }
        break;
    case VT_UNKNOWN:
        if (variant->punkVal) {
            variant->punkVal->Release();
        }
        break;
    case VT_ARRAY | VT_UI1:
        SafeArrayDestroy(variant->parray);
        break;
    default:
        break;
    }
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source)
{
    if (!target || !source) {
        return E_INVALIDARG;
    }
    if (!isKnownType(source->vt) || source->vt == VT_VARIANT) {
        return E_INVALIDARG;
    }
    // Returning here matters, because clearing the target first would free the very data the copy
    // is about to read.
    if (target == source) {
        return S_OK;
    }
    const HRESULT cleared = VariantClear(target);
    if (FAILED(cleared)) {
        return cleared;
    }
    // The copy starts as a bitwise copy, so scalar and reference types need nothing more. Only
    // owned values get a fresh text, an added reference or a new array. If an allocation fails,
    // the target has already been cleared and stays VT_EMPTY.
    VARIANT copy = *source;
    switch (source->vt) {
    case VT_BSTR:
        if (source->bstrVal) {
            copy.bstrVal = SysAllocStringByteLen(
                reinterpret_cast<const char*>(source->bstrVal), SysStringByteLen(source->bstrVal));
            if (!copy.bstrVal) {
                return E_OUTOFMEMORY;
            }
        }
        break;
    case VT_DISPATCH:
        if (copy.pdispVal) {
            copy.pdispVal->AddRef();
        }
        break;
    case VT_UNKNOWN:
        if (copy.punkVal) {
            copy.punkVal->AddRef();
        }
        break;
    case VT_ARRAY | VT_UI1:
        if (source->parray) {
            // The byte array is copied as one dimension with lower bound zero. Its element count
            // equals its byte count, since each element is one byte.
            copy.parray = SafeArrayCreateVector(VT_UI1, 0, source->parray->rgsabound[0].cElements);
            if (!copy.parray) {
                return E_OUTOFMEMORY;
            }
            std::memcpy(copy.parray->pvData, source->parray->pvData, source->parray->rgsabound[0].cElements);
        }
        break;
    default:
        break;
    }
    *target = copy;
    return S_OK;
}
