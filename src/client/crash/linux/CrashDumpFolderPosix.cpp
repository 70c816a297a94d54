// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/crash/CrashDumpFolder.h"
#include "platform/PrivateFiles.h"

QString privateDumpFolder(const QString& parent)
{
    // The dumps hold this process's memory: they go where only this user can read them.
    return PrivateFiles::userTempFolder(parent);
}
