// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

/**
 * Reads the VS_VERSIONINFO block of a file: from the resources of a Windows executable, or from
 * the section that our build gives every ELF deliverable. Stateless.
 */
class FileVersionResource
{
public:
    /** The ELF section that carries the block; the build writes it under this name. */
    static QByteArray elfSectionName();
    /** None when the file cannot be read or carries no block. */
    static std::optional<QByteArray> read(const QString& path);
};
