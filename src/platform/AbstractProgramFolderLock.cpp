// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/AbstractProgramFolderLock.h"

AbstractProgramFolderLock::~AbstractProgramFolderLock() = default;
