// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count)
{
    if (type != VT_UI1) {
        return nullptr;
    }
    // Descriptor and data share one zero-filled block. For count 16 that is sizeof(SAFEARRAY) + 16
    // bytes, with pvData pointing just past the descriptor.
    void* memory = std::calloc(1, sizeof(SAFEARRAY) + count);
    if (!memory) {
        return nullptr;
    }
    auto* array = new (memory) SAFEARRAY {};
    array->cDims = 1;
    array->cbElements = 1;
    array->pvData = static_cast<char*>(memory) + sizeof(SAFEARRAY);
    array->rgsabound[0].cElements = count;
    array->rgsabound[0].lLbound = lowerBound;
    return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array) {
        return S_OK;
    }
    // The array is not freed while any SafeArrayAccessData lacks its matching unaccess. Freeing
    // the single block frees the data too.
    if (array->cLocks > 0) {
        return E_UNEXPECTED;
    }
    std::free(array);
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data) {
        return E_INVALIDARG;
    }
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    // An unaccess without a pending access is refused, so cLocks cannot wrap below zero.
    if (!array || array->cLocks == 0) {
        return E_UNEXPECTED;
    }
    --array->cLocks;
    return S_OK;
}
