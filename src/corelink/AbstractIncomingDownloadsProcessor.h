// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QString>

#include "corelink/AbstractNewDownloadsRequestJob.h"
#include "corelink/CorelinkExport.h"

/** Turns requests for new downloads that come from outside into downloads. One thread. */
class CORELINK_EXPORT AbstractIncomingDownloadsProcessor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractIncomingDownloadsProcessor)

public:
    explicit AbstractIncomingDownloadsProcessor(QObject* parent = nullptr);

    /** Whether a job is being processed. */
    virtual bool isBusy() const = 0;

signals:
    void finished(qint64 id, bool added, bool aborted, QString error);

public slots:
    virtual void process(AbstractNewDownloadsRequestJob job) = 0;
};
