// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <vector>

#include "platform/LockHoldingProcess.h"

/**
 * A program started by its path under a program folder's lock that also gets descriptors of the
 * service under the same numbers (the folders it was decided to work on), it alone, not its keeper.
 */
class InheritingLockHoldingProcess : public LockHoldingProcess
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InheritingLockHoldingProcess)

public:
    /** descriptors must stay open until the program has started. */
    InheritingLockHoldingProcess(
        AbstractProgramFolderLock* lock, const std::vector<int>& descriptors, QObject* parent = nullptr);

protected:
    void setupChildProcess() override;

private:
    std::vector<int> m_descriptors;
};
