// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/Variant.h"

/** The extent of one dimension of an array. */
struct SAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};

/**
 * A one-dimensional array of bytes as Automation hands request bodies around (VT_ARRAY | VT_UI1);
 * the data follows the descriptor in one allocation.
 */
struct SAFEARRAY
{
    std::uint16_t cDims;
    std::uint16_t fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

/** A new zero-filled vector of count elements of type (only VT_UI1); null otherwise. */
WEBCONTROL_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count);
/** Frees the array; E_UNEXPECTED while its data is still accessed. Null is allowed. */
WEBCONTROL_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* array);
/** Locks the array and hands out its data. */
WEBCONTROL_EXPORT HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
/** Ends an access of SafeArrayAccessData. */
WEBCONTROL_EXPORT HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
