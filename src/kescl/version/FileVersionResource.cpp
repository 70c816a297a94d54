// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/FileVersionResource.h"

#include <limits>

#include <QFile>

#include "kescl/version/ElfSectionReader.h"
#include "kescl/version/PeVersionResourceReader.h"

QByteArray FileVersionResource::elfSectionName()
{
    return QByteArrayLiteral(".versioninfo");
}

std::optional<QByteArray> FileVersionResource::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    // Mapped, not read: deliverables with debug information run to hundreds of megabytes, and
    // only the headers and the block are ever touched.
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    if (!mapped) {
        return std::nullopt;
    }
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), static_cast<int>(size));
    std::optional<QByteArray> block;
    if (PeVersionResourceReader::looksLikePe(image)) {
        block = PeVersionResourceReader::read(image);
    } else if (ElfSectionReader::looksLikeElf(image)) {
        block = ElfSectionReader::read(image, elfSectionName());
    }
    if (block) {
        block->detach();
    }
    return block;
}
