// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// A stand-in for the universal-app library, built once per kind of behaviour (TAV_FAKE_UWP_KIND):
// "good", "noexport" (no features export), "null" (the export yields nothing) and "initfalse"
// (initialisation fails). Every kind counts its calls for the probe that loads it.
#include <atomic>
#include <cstring>

#include "kescl/events/kesSharedExport.h"
#include "kescl/notifications/UiNotificationViewInfo.h"
#include "kescl/notifications/WinUniversalAppFeatures.h"
#include "kescl/notifications/WinUniversalAppFeaturesEntry.h"

namespace
{
std::atomic<int> g_initFlags {-1};
std::atomic<int> g_uninitCalls {0};

bool isKind(const char* kind)
{
    return std::strcmp(TAV_FAKE_UWP_KIND, kind) == 0;
}

class FakeToastsManager : public BaseUiNotificationsManager
{
public:
    uint32_t newNotificationId() override
    {
        return ++m_lastId;
    }
    void showNotification(uint32_t, const UiNotificationViewInfo&) override
    {
    }
    void onMainWindowStateChanged(bool) override
    {
    }

private:
    std::atomic<uint32_t> m_lastId {0};
};

class FakeFeatures : public WinUniversalAppFeatures
{
public:
    bool init(int flags) override
    {
        g_initFlags = flags;
        return !isKind("initfalse");
    }
    bool uninit() override
    {
        ++g_uninitCalls;
        return true;
    }
    std::unique_ptr<BaseUiNotificationsManager> createToastsNotificationsManager(const std::wstring&) override
    {
        return std::make_unique<FakeToastsManager>();
    }
    std::unique_ptr<AbstractUwpAppInfo> createUwpAppInfo() override
    {
        return {};
    }
};
} // namespace

extern "C" KES_SHARED_EXPORT int fakeUwpInitFlags()
{
    return g_initFlags;
}

extern "C" KES_SHARED_EXPORT int fakeUwpUninitCalls()
{
    return g_uninitCalls;
}

#ifndef TAV_FAKE_UWP_NO_EXPORT
WinUniversalAppFeatures* features()
{
    static FakeFeatures instance;
    return isKind("null") ? nullptr : &instance;
}
#endif
