// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/launch/JoinCommandLineArguments.h"

// Tested on the text, not the position: {"", "x"} gives x with no leading blank.
QString joinCommandLineArguments(const QStringList& arguments)
{
    QString text;
    for (const QString& item : arguments) {
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
        // Only a blank leads to quotes: {"a b", "c"} gives "a b" c.
        if (item.contains(QLatin1Char(' '))) {
            text += QLatin1Char('"') + item + QLatin1Char('"');
        } else {
            text += item;
        }
    }
    return text;
}
