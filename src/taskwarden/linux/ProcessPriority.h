// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/** Gives the calling process the normal scheduling priority (nice 0); false when refused. */
bool setNormalProcessPriority();
