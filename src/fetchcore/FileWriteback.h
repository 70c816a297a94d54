// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

/**
 * Lets the disk start on data already handed to a file while more is still coming, so that the
 * sync that makes the whole file durable at its end waits only for the last part of it.
 */
class FileWriteback
{
public:
    FileWriteback() = delete;

    /**
     * Asks the system to begin writing out length bytes from offset of the open file handle, and
     * returns without waiting for them. A hint only: it neither fails nor makes anything durable.
     */
    static void start(int handle, qint64 offset, qint64 length);
};
