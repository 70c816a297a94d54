// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QVector>

#include "corelink/AbstractNewDownloadsRequest.h"

/** A batch of new-download requests, the argument of AbstractIncomingDownloadsProcessor::process. */
struct AbstractNewDownloadsRequestJob
{
    qint64 id = 0;
    QVector<QSharedPointer<AbstractNewDownloadsRequest>> requests;
};

Q_DECLARE_METATYPE(AbstractNewDownloadsRequestJob)
