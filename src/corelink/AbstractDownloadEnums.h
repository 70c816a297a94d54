// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>
#include <QtGlobal>

#include "corelink/CorelinkExport.h"

/** Argument of AbstractDownload::doCommand; a plug-in may accept further values. */
enum class AbstractDownloadCommand : qint32
{
    Start = 2,
    Stop = 3,
};

/** A kind of work a download does, key of AbstractDownload::tasksProgress. */
enum class AbstractDownloadTask : qint32
{
    Transfer = 0,
    FilesOperations = 1,
};

/** Where a download can put what it receives. */
enum class AbstractDownloadDestinationType : qint32
{
    Memory = 0,
    Folder = 1,
};

/** How AbstractDownload::updateInfoFields merges the selected fields. */
enum class BitFlagsUpdateMode : qint32
{
    Replace = 0,
    Add = 1,
    Remove = 2,
};

/** Who asked for a download. */
enum class AbstractDownloadCreatedBy : qint32
{
    Program = 0,
    User = 1,
};

enum class AbstractDownloadPriority : qint32
{
    Normal = 0,
    Low = 1,
    High = 2,
};

CORELINK_EXPORT uint qHash(AbstractDownloadTask task, uint seed = 0);
CORELINK_EXPORT uint qHash(AbstractDownloadDestinationType type, uint seed = 0);

Q_DECLARE_METATYPE(AbstractDownloadCommand)
Q_DECLARE_METATYPE(AbstractDownloadCreatedBy)
Q_DECLARE_METATYPE(AbstractDownloadPriority)
