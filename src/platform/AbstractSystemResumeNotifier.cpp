// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/AbstractSystemResumeNotifier.h"

AbstractSystemResumeNotifier::~AbstractSystemResumeNotifier() = default;
