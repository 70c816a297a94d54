// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/AbstractProgramFolderLock.h"

constexpr char AbstractProgramFolderLock::kEnvironmentName[];

AbstractProgramFolderLock::~AbstractProgramFolderLock() = default;
