// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <optional>

#include <QByteArray>

/**
 * Finds a section by name in an ELF file (32 or 64 bit, either byte order) and returns its
 * contents. Stateless; the image may be truncated or hostile.
 */
class ElfSectionReader
{
public:
    static bool looksLikeElf(const QByteArray& image);
    static std::optional<QByteArray> read(const QByteArray& image, const QByteArray& sectionName);
};
