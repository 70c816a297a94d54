// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/MainArgs.h"

/** Main arguments of the IE adapter: nothing is kept, the control needs no start arguments. */
class kesWbaMainArgsImpl : public WBA::MainArgs
{
};
