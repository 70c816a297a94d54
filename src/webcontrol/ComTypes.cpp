// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/ComTypes.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Per thread, so a URL call on one thread never overwrites another thread's error code.
thread_local DWORD t_lastError = ERROR_SUCCESS;
constexpr std::uint32_t kWin32Facility = 0x80070000u;
} // namespace

bool operator==(const GUID& a, const GUID& b)
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3
        && std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}

HRESULT hresultFromWin32(DWORD error)
{
    // Zero maps to S_OK rather than to a failure code with an empty error.
    if (error == 0) {
        return S_OK;
    }
    // Keeps the low 16 bits under the failure facility: ERROR_INVALID_PARAMETER (87, 0x57) becomes
    // 0x80070057, which equals E_INVALIDARG.
    return static_cast<HRESULT>((error & 0xFFFFu) | kWin32Facility);
}

bool SUCCEEDED(HRESULT hr)
{
    // Any non-negative code succeeds, so S_FALSE (1) counts as success.
    return hr >= 0;
}

bool FAILED(HRESULT hr)
{
    return hr < 0;
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

void* CoTaskMemAlloc(std::size_t size)
{
    // A zero size still takes one byte, so null means only that memory ran out.
    return std::malloc(size == 0 ? 1 : size);
}

void CoTaskMemFree(void* memory)
{
    std::free(memory);
}
