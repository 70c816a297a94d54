// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>

#include "kescl/notifications/WinUniversalAppFeatures.h"

/**
 * The features object of the universal-app library: the component runtime's initialisation and
 * the toast manager and app information it makes. One per process, made by the library's export.
 */
class WinUniversalAppFeaturesLib : public WinUniversalAppFeatures
{
public:
    /** Bit 0 of the flags: the caller keeps the runtime's initialisation for itself. */
    static constexpr int kCallerKeepsRuntime = 1;

    WinUniversalAppFeaturesLib() = default;
    ~WinUniversalAppFeaturesLib() override;
    WinUniversalAppFeaturesLib(const WinUniversalAppFeaturesLib&) = delete;
    WinUniversalAppFeaturesLib& operator=(const WinUniversalAppFeaturesLib&) = delete;

    bool init(int flags) override;
    bool uninit() override;
    std::unique_ptr<BaseUiNotificationsManager> createToastsNotificationsManager(const std::wstring& appId) override;
    std::unique_ptr<AbstractUwpAppInfo> createUwpAppInfo() override;

private:
    std::atomic<int> m_flags {0};
};
