// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "kescl/events/kesSharedExport.h"

class WinUniversalAppFeatures;

/**
 * The features object of a stand-in for the universal-app library, whose init answers initResult.
 * Each stand-in library exports it in its own way; the calls it gets are counted for the probe.
 */
WinUniversalAppFeatures* fakeUwpFeatures(bool initResult);

/** The flags of the last init; -1 before the first. */
extern "C" KES_SHARED_EXPORT int fakeUwpInitFlags();
/** How often uninit was called. */
extern "C" KES_SHARED_EXPORT int fakeUwpUninitCalls();
