// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "AbstractUserIdleTime.h"

AbstractUserIdleTime::~AbstractUserIdleTime() = default;
