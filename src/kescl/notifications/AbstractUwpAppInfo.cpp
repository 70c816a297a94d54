// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/notifications/AbstractUwpAppInfo.h"

AbstractUwpAppInfo::~AbstractUwpAppInfo() = default;
