// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/CommandLineArguments.h"

QStringList splitCommandLine(const QString& text)
{
    QStringList items;
    const int size = text.size();
    int i = 0;
    for (;;) {
        // Blanks of any kind are skipped before each item.
        while (i < size && text.at(i).isSpace()) {
            ++i;
        }
        if (i >= size) {
            break;
        }
        if (text.at(i) == QLatin1Char('"')) {
            const int close = text.indexOf(QLatin1Char('"'), i + 1);
            const int end = close < 0 ? size : close;
            items << text.mid(i + 1, end - i - 1);
            // The closing quote and the character after it are skipped. For example, a "b c" d
            // yields a, b c and d. An unclosed quote takes the rest as one item and ends the loop.
            i = end + 2;
        } else {
            // An unquoted item ends only at a space character, not at other blanks.
            const int blank = text.indexOf(QLatin1Char(' '), i);
            const int end = blank < 0 ? size : blank;
            items << text.mid(i, end - i);
            i = end + 1;
        }
    }
    return items;
}
