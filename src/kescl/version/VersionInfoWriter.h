// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

/**
 * Writes a VS_VERSIONINFO block: the fixed information with the two numeric versions, string
 * tables and a translation list, laid out as Windows resource compilers do. Used by the build
 * tool that gives every deliverable its block.
 */
class VersionInfoWriter
{
public:
    using Words = std::array<std::uint16_t, 4>;

    enum class FileType
    {
        Application,
        Library,
    };

    void setFixedInfo(const Words& fileVersion, const Words& productVersion, FileType type);
    void addTranslation(std::uint16_t language, std::uint16_t codePage);
    /** Adds a string to the table named by eight hexadecimal digits, e.g. "040904b0". */
    void addString(const QString& table, const QString& name, const QString& value);

    /** Empty when the texts are too long for the block's 16-bit lengths. */
    QByteArray toBlock() const;

private:
    struct Table
    {
        QString name;
        std::vector<std::pair<QString, QString>> strings;
    };

    bool m_hasFixedInfo = false;
    Words m_fileVersion {};
    Words m_productVersion {};
    FileType m_fileType = FileType::Application;
    std::vector<std::uint32_t> m_translations;
    std::vector<Table> m_tables;
};
