// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QStringList>

/**
 * The argument list of a program that the task service starts, as one text: items joined by
 * blanks, an item holding a blank enclosed in double quotes, nothing escaped. The task service
 * splits it back into the same items only when no item holds a double quote.
 */
QString joinCommandLineArguments(const QStringList& arguments);
