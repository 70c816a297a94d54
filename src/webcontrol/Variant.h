// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/Bstr.h"
#include "webcontrol/IUnknown.h"

struct IDispatch;
struct SAFEARRAY;

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using SCODE = std::int32_t;
using DATE = double;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE
{
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

/**
 * A tagged value of one of the types above. Values of VT_BSTR, VT_DISPATCH, VT_UNKNOWN and arrays
 * (VT_ARRAY | VT_UI1, the only array form here) are owned by the variant (freed or released by
 * VariantClear); VT_BYREF values only point.
 */
struct VARIANT
{
    VARTYPE vt;
    std::uint16_t reserved1;
    std::uint16_t reserved2;
    std::uint16_t reserved3;
    union
    {
        std::int8_t cVal;
        std::uint8_t bVal;
        std::int16_t iVal;
        std::uint16_t uiVal;
        LONG lVal;
        ULONG ulVal;
        std::int64_t llVal;
        std::uint64_t ullVal;
        std::int32_t intVal;
        std::uint32_t uintVal;
        float fltVal;
        double dblVal;
        DATE date;
        SCODE scode;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        VARIANT* pvarVal;
        VARIANT_BOOL* pboolVal;
        LONG* plVal;
        BSTR* pbstrVal;
        IDispatch** ppdispVal;
        SAFEARRAY* parray;
        void* byref;
    };
};
using VARIANTARG = VARIANT;

/** Makes the variant VT_EMPTY without looking at what it held. */
WEBCONTROL_EXPORT void VariantInit(VARIANT* variant);
/** Frees what the variant owns and makes it VT_EMPTY; E_INVALIDARG for a type it does not know. */
WEBCONTROL_EXPORT HRESULT VariantClear(VARIANT* variant);
/** Clears target and makes it an owning copy of source (texts copied, interfaces referenced). */
WEBCONTROL_EXPORT HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
