// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QStringList>

/**
 * Writes a command as the value of a desktop entry's Exec key, so that a launcher that follows
 * the desktop-entry rules runs exactly these arguments, whatever characters they hold.
 */
class DesktopEntryExec
{
public:
    /** The Exec value for the program and arguments in command, ready to be written after "Exec=". */
    static QString format(const QStringList& command);
    /** A plain string value ("Name=" and the like) escaped for a desktop entry. */
    static QString escapeString(const QString& value);
};
