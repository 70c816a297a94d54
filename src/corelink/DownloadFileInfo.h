// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QVector>

#include "corelink/CorelinkExport.h"
#include "corelink/DownloadFilePiece.h"

/** One file of a download into a folder: its name relative to the folder, size and pieces. */
struct CORELINK_EXPORT DownloadFileInfo
{
    QString name;
    /** Preferred over name for the path on disk when not empty. */
    QString alternativeName;
    /** -1 while unknown. */
    qint64 totalSize = -1;
    QVector<DownloadFilePiece> pieces;

    /** The sum of receivedBytes over all pieces. */
    qint64 downloadedBytes() const;
};
