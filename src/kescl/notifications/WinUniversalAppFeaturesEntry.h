// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "kescl/events/kesSharedExport.h"

class WinUniversalAppFeatures;

/**
 * The universal-app library's only export: the one features object of the process, made on the
 * first call and destroyed when the library is unloaded. Any thread. Declared once, here, for the
 * library that defines it and for the host that resolves it by name.
 */
extern "C" KES_SHARED_EXPORT WinUniversalAppFeatures* features();

/** The type of the export as the host resolves it. */
using WinUniversalAppFeaturesEntry = decltype(&features);

/** The name under which the library exports it. */
constexpr char kWinUniversalAppFeaturesEntryName[] = "features";
