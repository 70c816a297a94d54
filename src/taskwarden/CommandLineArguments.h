// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QStringList>

/**
 * Splits the one-text argument list of an admin task back into its items: items are separated by
 * blanks, an item in double quotes may hold blanks and arrives without the quotes, and the
 * character after a closing quote is taken as the separator. The inverse of how clients join a
 * list whose items hold no double quote.
 */
QStringList splitCommandLine(const QString& text);
