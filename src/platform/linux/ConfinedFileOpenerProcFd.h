// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "platform/AbstractConfinedFileOpener.h"

/**
 * Opens without blocking, then asks the kernel through /proc/self/fd where the opened file really
 * is, so that a link changed between a check and the open cannot lead outside the folder.
 */
class ConfinedFileOpenerProcFd : public AbstractConfinedFileOpener
{
public:
    Result open(const QString& folder, const QString& relativePath, QFile& file) override;
};
