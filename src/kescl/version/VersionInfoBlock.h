// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

/**
 * A VS_VERSIONINFO block held in memory and queried by path, as the Windows version API does
 * ("\\" for the fixed information, "\\StringFileInfo\\040904b0\\ProductVersion" for a string).
 * Blocks come from files of any origin, so no read ever leaves the block that holds it.
 */
class VersionInfoBlock
{
public:
    VersionInfoBlock() = default;
    explicit VersionInfoBlock(QByteArray data);

    const QByteArray& data() const;

    /** The raw value of the block at the path, cut to the block; none when the path is absent. */
    std::optional<QByteArray> value(const QString& path) const;
    /** The value at the path as text up to its terminator, never past its length or its block. */
    std::optional<QString> text(const QString& path) const;
    /**
     * The name of the first string table after the key "StringFileInfo", found by scanning the raw
     * bytes; empty when there is none or it is not eight letters and digits.
     */
    QString firstStringTableName() const;

private:
    QByteArray m_data;
};
