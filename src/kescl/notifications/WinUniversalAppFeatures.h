// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

#include "kescl/events/kesSharedExport.h"
#include "kescl/notifications/AbstractUwpAppInfo.h"
#include "kescl/notifications/BaseUiNotificationsManager.h"

/**
 * The features object of the universal-app library: its initialisation and the objects it makes,
 * which the caller owns. Lives as long as the library.
 */
class KES_SHARED_EXPORT WinUniversalAppFeatures
{
public:
    virtual ~WinUniversalAppFeatures();

    /** Initialises the library for the calling thread; bit 0 of flags leaves that to the caller. */
    virtual bool init(int flags) = 0;
    /** Undoes init. */
    virtual bool uninit() = 0;
    /** A toast notification back-end for appId; null when none can be made. */
    virtual std::unique_ptr<BaseUiNotificationsManager> createToastsNotificationsManager(const std::wstring& appId) = 0;
    /** Facts about the installation. */
    virtual std::unique_ptr<AbstractUwpAppInfo> createUwpAppInfo() = 0;
};
