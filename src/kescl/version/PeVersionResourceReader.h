// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <optional>

#include <QByteArray>

/**
 * Finds the version resource in the resource tree of a Windows executable or library (PE32 and
 * PE32+) and returns its VS_VERSIONINFO bytes. Stateless; the image may be truncated or hostile.
 */
class PeVersionResourceReader
{
public:
    static bool looksLikePe(const QByteArray& image);
    static std::optional<QByteArray> read(const QByteArray& image);
};
