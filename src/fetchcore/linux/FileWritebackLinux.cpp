// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <fcntl.h>

#include "fetchcore/FileWriteback.h"

void FileWriteback::start(int handle, qint64 offset, qint64 length)
{
    if (handle < 0 || offset < 0 || length <= 0) {
        return;
    }
    // Queues the pages for writing without waiting for them; the sync at the file's end still waits
    // for every page, so a failure here costs only speed and is not worth reporting.
    ::sync_file_range(handle, offset, length, SYNC_FILE_RANGE_WRITE);
}
