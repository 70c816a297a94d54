// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include <QLibrary>
#include <QString>

#include "wba/Constants.h"

namespace WBA
{
class Entry;
}
class AbstractWbaPlayer;

/**
 * Binds the recording browser adapter the way a host binds cefview: QLibrary by absolute path,
 * then WBAEntry. The library is never unloaded, since its entries live until the process ends.
 */
class WbaRecorderLibrary
{
public:
    WbaRecorderLibrary();

    /** Absolute path of libwbarecorder.so in the build tree. */
    static QString path();

    bool load();
    QString errorString() const;
    /** The result of WBAEntry(version); null when the library or the export is missing. */
    WBA::Entry* entry(std::int32_t version = WBA::InterfaceVersion);
    /** The player of an entry from this library; null for any other entry. */
    AbstractWbaPlayer* player(WBA::Entry* entry);

private:
    QLibrary m_library;
};
