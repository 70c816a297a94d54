// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

/** A stretch of a downloaded file: where it starts and how much of it has arrived. */
struct DownloadFilePiece
{
    qint64 offset = 0;
    qint64 receivedBytes = 0;
};
