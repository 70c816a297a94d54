// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

/** Flushes a file's or a folder's contents to the disk; false when that fails. */
bool syncEngineFile(const std::string& path);

/** The path of the running installer itself. */
std::string engineInstallerSelfPath();
