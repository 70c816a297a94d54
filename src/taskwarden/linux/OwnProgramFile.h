// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** Whether the program file of this process has been replaced since it started. */
class OwnProgramFile
{
public:
    /**
     * True when path names a regular file other than the one this process runs (an update put a
     * new file in its place); false when it is the same file, or there is none to start.
     */
    static bool wasReplaced(const QString& path);
};
