// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/AxHostWindow.h"

#include <atomic>
#include <cwchar>

namespace
{
constexpr const wchar_t* kHostWindowClasses[] = {L"AtlAxWin140", L"AtlAxWinLic140"};
std::atomic<bool> g_hostWindowClassesRegistered {false};
} // namespace

BOOL AtlAxWinInit()
{
    g_hostWindowClassesRegistered = true;
    return 1;
}

bool isAxHostWindowClassRegistered(const wchar_t* className)
{
    if (!className || !g_hostWindowClassesRegistered) {
        return false;
    }
    for (const wchar_t* known : kHostWindowClasses) {
        if (std::wcscmp(known, className) == 0) {
            return true;
        }
    }
    return false;
}
