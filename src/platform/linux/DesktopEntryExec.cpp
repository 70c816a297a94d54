// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/DesktopEntryExec.h"

namespace
{
// Characters that force an argument into double quotes.
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Characters that need a backslash inside double quotes.
const QString kEscapedInQuotes = QStringLiteral("\"`$\\");

QString quoteArgument(const QString& argument)
{
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        if (kReserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }

    QString out;
    out.reserve(argument.size() + 8);
    if (needsQuotes) {
        out += QLatin1Char('"');
    }
    for (const QChar c : argument) {
        if (c == QLatin1Char('%')) {
            // "%" starts a field code that the launcher would expand.
            out += QStringLiteral("%%");
        } else if (needsQuotes && kEscapedInQuotes.contains(c)) {
            out += QLatin1Char('\\');
            out += c;
        } else {
            out += c;
        }
    }
    if (needsQuotes) {
        out += QLatin1Char('"');
    }
    return out;
}
} // namespace

QString DesktopEntryExec::format(const QStringList& command)
{
    QStringList quoted;
    quoted.reserve(command.size() + 1);
    // GLib checks that the program exists before it turns "%%" back into "%", so a program
    // path holding "%" would never start there; env starts it instead, with the same arguments.
    if (!command.isEmpty() && command.first().contains(QLatin1Char('%'))) {
        quoted << QStringLiteral("/usr/bin/env");
    }
    for (const QString& argument : command) {
        quoted << quoteArgument(argument);
    }
    // The quoting above is read after the general string unescaping of the entry file, so the
    // whole value is escaped once more as a string.
    return escapeString(quoted.join(QLatin1Char(' ')));
}

QString DesktopEntryExec::escapeString(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}
