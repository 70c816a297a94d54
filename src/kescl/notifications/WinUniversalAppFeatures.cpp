// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/notifications/WinUniversalAppFeatures.h"

WinUniversalAppFeatures::~WinUniversalAppFeatures() = default;
