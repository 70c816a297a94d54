// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/AbstractTerminationSignals.h"

AbstractTerminationSignals::~AbstractTerminationSignals() = default;
