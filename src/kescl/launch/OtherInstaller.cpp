// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/launch/OtherInstaller.h"

#include <memory>

#include <QFileInfo>

#include "platform/AbstractProgramFolderLock.h"

bool isOtherInstallerRunning(const QString& folder, QString* unusable)
{
    // A lock this process could never take would look held for good: an installation of another
    // user (a system-wide one) is left to its own installers.
    if (folder.isEmpty() || !QFileInfo(folder).isWritable()) {
        return false;
    }
    const std::unique_ptr<AbstractProgramFolderLock> lock = AbstractProgramFolderLock::create(folder);
    if (!lock || lock->tryLock()) {
        return false;
    }
    // A lock of this process's own folder that nobody can use is a failure to tell, not a wait.
    if (!lock->unusableReason().isEmpty()) {
        if (unusable) {
            *unusable = lock->unusableReason();
        }
        return false;
    }
    return true;
}

bool mayOtherInstallerRun(const QString& folder)
{
    QString unusable;
    if (isOtherInstallerRunning(folder, &unusable) || !unusable.isEmpty()) {
        return unusable.isEmpty();
    }
    const std::unique_ptr<AbstractProgramFolderLock> lock = AbstractProgramFolderLock::create(folder);
    return !lock || !lock->tryLock();
}
