// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/LocalUiDescriptor.h"

#include <QFile>

#include "kescl/serialization/kesJson2Serialization.h"

const QString LocalUiDescriptor::kFileName = QStringLiteral("file_desc.json");

LocalUiDescriptor LocalUiDescriptor::read(const QDir& folder)
{
    LocalUiDescriptor descriptor;
    descriptor.folder = folder;
    QFile file(folder.filePath(kFileName));
    // A missing or unreadable file yields the folder with default, empty info rather than an
    // error.
    if (!file.open(QIODevice::ReadOnly)) {
        return descriptor;
    }
    QByteArray text = file.readAll();
    // Only the bytes before the first NUL are parsed. For example, "{...}\0junk" is cut to
    // "{...}".
    const int zero = text.indexOf('\0');
    if (zero >= 0) {
        text.truncate(zero);
    }
    if (!text.isEmpty()) {
        // A descriptor that parses only in part keeps what was read before the break.
        deserializeFromJsonText(descriptor.info, text.toStdString());
    }
    return descriptor;
}

LocalUiDescriptor readLocalUiDescriptor(const QDir& perUserFolder, const QDir& shippedFolder)
{
    // The choice rests only on whether the file exists. A per-user descriptor that exists but
    // fails to parse still wins over the shipped one.
    if (QFile::exists(perUserFolder.filePath(LocalUiDescriptor::kFileName))) {
        return LocalUiDescriptor::read(perUserFolder);
    }
    return LocalUiDescriptor::read(shippedFolder);
}
