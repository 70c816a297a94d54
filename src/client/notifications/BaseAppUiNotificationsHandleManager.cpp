// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/BaseAppUiNotificationsHandleManager.h"

BaseAppUiNotificationsHandleManager::~BaseAppUiNotificationsHandleManager() = default;
