// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

/** The path of the running installer itself. */
std::string engineInstallerSelfPath();
