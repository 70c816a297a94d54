// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/LocalUiCleanup.h"

#include "client/updates/LocalUiDescriptor.h"
#include "kescl/version/AppVersion.h"

bool removeOutdatedLocalUi(const QString& perUserFolder, const QString& shippedFolder)
{
    // An empty or relative name would land in the working folder, which is never the copy's.
    if (perUserFolder.isEmpty() || QDir::isRelativePath(perUserFolder)) {
        return false;
    }
    QDir perUser(perUserFolder);
    AppVersion perUserVersion;
    AppVersion shippedVersion;
    const bool perUserHasVersion = perUserVersion.fromString(LocalUiDescriptor::read(perUser).info.version());
    const bool shippedHasVersion
        = shippedVersion.fromString(LocalUiDescriptor::read(QDir(shippedFolder)).info.version());
    // A shipped copy without a usable version never displaces a per-user copy that has one.
    const bool outdated
        = !perUserHasVersion || (shippedHasVersion && shippedVersion.compare(perUserVersion, true) >= 0);
    if (!outdated || !perUser.exists()) {
        return false;
    }
    // A removal that fails in part leaves the rest to be served, with the shipped copy behind it.
    return perUser.removeRecursively();
}
