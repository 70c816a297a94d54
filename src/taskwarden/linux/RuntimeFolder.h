// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * The task service's runtime folder, which holds its socket and its instance lock: made (mode
 * 0755) when missing, and usable only when it is a real folder of the service's own user that
 * nobody else may write, so that no one can plant a socket or a lock in it.
 */
class RuntimeFolder
{
public:
    /** Makes the folder when needed and checks it; false with the reason in error. */
    static bool prepare(const QString& path, QString& error);
};
