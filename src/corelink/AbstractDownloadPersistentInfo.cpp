// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractDownloadPersistentInfo.h"

#include <QDir>

// Example: with name "a.bin", alternativeName "b.bin" and destination folder "/dl", the result is
// "/dl/b.bin", or "/dl/a.bin" with nameOnly; a memory download gets the bare name.
QString AbstractDownloadPersistentInfo::filePath(int index, bool nameOnly) const
{
    if (index < 0 || index >= files.size()) {
        return QString();
    }
    const DownloadFileInfo& file = files.at(index);
    const QString name = (nameOnly || file.alternativeName.isEmpty()) ? file.name : file.alternativeName;
    if (destinationKind == kDestinationFolder) {
        return QDir(destinationFolder).filePath(name);
    }
    return name;
}
