// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/FakeUwpFeatures.h"

#include <atomic>

#include "kescl/notifications/UiNotificationViewInfo.h"
#include "kescl/notifications/WinUniversalAppFeatures.h"

namespace
{
// Starts at -1 so fakeUwpInitFlags can show that init was never called.
std::atomic<int> g_initFlags {-1};
std::atomic<int> g_uninitCalls {0};

class FakeToastsManager : public BaseUiNotificationsManager
{
public:
    // Ids count up from 1: the first call returns 1.
    uint32_t newNotificationId() override
    {
        return ++m_lastId;
    }
    void showNotification(uint32_t /*id*/, const UiNotificationViewInfo& /*info*/) override
    {
    }
    void onMainWindowStateChanged(bool /*isActive*/) override
    {
    }

private:
    std::atomic<uint32_t> m_lastId {0};
};

// Features object whose init records the flags and answers the result given at construction, and
// whose uninit calls are counted.
class FakeFeatures : public WinUniversalAppFeatures
{
public:
    explicit FakeFeatures(bool initResult)
        : m_initResult(initResult)
    {
    }
    bool init(int flags) override
    {
        g_initFlags = flags;
        return m_initResult;
    }
    bool uninit() override
    {
        ++g_uninitCalls;
        return true;
    }
    std::unique_ptr<BaseUiNotificationsManager> createToastsNotificationsManager(const std::wstring& /*appId*/) override
    {
        return std::make_unique<FakeToastsManager>();
    }
    std::unique_ptr<AbstractUwpAppInfo> createUwpAppInfo() override
    {
        return {};
    }

private:
    const bool m_initResult;
};
} // namespace

// The static is built on the first call only, so initResult from any later call is ignored; each
// library passes one fixed value.
WinUniversalAppFeatures* fakeUwpFeatures(bool initResult)
{
    static FakeFeatures instance(initResult);
    return &instance;
}

int fakeUwpInitFlags()
{
    return g_initFlags;
}

int fakeUwpUninitCalls()
{
    return g_uninitCalls;
}
