// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/DownloadFileInfo.h"

qint64 DownloadFileInfo::downloadedBytes() const
{
    qint64 sum = 0;
    for (const DownloadFilePiece& piece : pieces) {
        sum += piece.receivedBytes;
    }
    return sum;
}
