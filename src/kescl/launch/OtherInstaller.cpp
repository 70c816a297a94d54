// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/launch/OtherInstaller.h"

#include <memory>

#include <QFileInfo>

#include "platform/AbstractProgramFolderLock.h"

bool isOtherInstallerRunning(const QString& folder)
{
    // A lock this process could never take would look held for good: an installation of another
    // user (a system-wide one) is left to its own installers.
    if (folder.isEmpty() || !QFileInfo(folder).isWritable()) {
        return false;
    }
    const std::unique_ptr<AbstractProgramFolderLock> lock = AbstractProgramFolderLock::create(folder);
    return lock && !lock->tryLock();
}

bool mayOtherInstallerRun(const QString& folder)
{
    const std::unique_ptr<AbstractProgramFolderLock> lock = AbstractProgramFolderLock::create(folder);
    return !lock || !lock->tryLock();
}
