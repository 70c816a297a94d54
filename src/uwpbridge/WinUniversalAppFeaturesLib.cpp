// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/WinUniversalAppFeaturesLib.h"

#include "uwpbridge/UwpAppInfo.h"
#include "uwpbridge/WinRuntimeThreadState.h"
#include "uwpbridge/WinToastsNotificationsManager.h"

WinUniversalAppFeaturesLib::~WinUniversalAppFeaturesLib() = default;

bool WinUniversalAppFeaturesLib::init(int flags)
{
    // Kept so that uninit undoes only what init did; a second init with other flags changes what
    // uninit does.
    m_flags = flags;
    // Only bit 0 is tested: flags 3 also skips the runtime, and flags 2 does not.
    if (flags & kCallerKeepsRuntime) {
        return true;
    }
    return WinRuntimeThreadState::initialize();
}

bool WinUniversalAppFeaturesLib::uninit()
{
    // The count is per thread, so this affects only the calling thread's count.
    if (!(m_flags & kCallerKeepsRuntime)) {
        WinRuntimeThreadState::uninitialize();
    }
    return true;
}

std::unique_ptr<BaseUiNotificationsManager> WinUniversalAppFeaturesLib::createToastsNotificationsManager(
    const std::wstring& appId)
{
    return std::make_unique<WinToastsNotificationsManager>(appId);
}

std::unique_ptr<AbstractUwpAppInfo> WinUniversalAppFeaturesLib::createUwpAppInfo()
{
    return std::make_unique<UwpAppInfo>();
}
