// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/AbstractUrlLauncher.h"

AbstractUrlLauncher::~AbstractUrlLauncher() = default;
