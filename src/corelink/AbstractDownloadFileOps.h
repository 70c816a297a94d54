// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

/** Records of the file work a download does besides receiving data. */
namespace AbstractDownloadFileOps
{
/** One file to prepare on disk: its path and the size to give it. */
struct FileInitializeOperation
{
    QString path;
    qint64 size = 0;
    bool truncate = false;
};
} // namespace AbstractDownloadFileOps

Q_DECLARE_METATYPE(AbstractDownloadFileOps::FileInitializeOperation)
Q_DECLARE_METATYPE(QVector<AbstractDownloadFileOps::FileInitializeOperation>)
