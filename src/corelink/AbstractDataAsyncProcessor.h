// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "corelink/CorelinkExport.h"

/** An asynchronous sink of downloaded data: opened at an offset, fed, closed. One thread. */
class CORELINK_EXPORT AbstractDataAsyncProcessor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractDataAsyncProcessor)

public:
    explicit AbstractDataAsyncProcessor(QObject* parent = nullptr);

    virtual bool isOpen() const = 0;
    /** The id given to open. */
    virtual QString currentId() const = 0;
    /** The offset the next data is written at. */
    virtual qint64 currentOffset() const = 0;
    /** Bytes handed over and not yet processed. */
    virtual qint64 pendingBytes() const = 0;
    virtual void setMaxPendingBytes(qint64 bytes) = 0;

signals:
    void opened();
    void closed();
    void dataProcessed(qint64 size);
    void failed();

public slots:
    virtual void open(QString id, qint64 offset) = 0;
    virtual void close() = 0;
    virtual void processData(QByteArray data) = 0;
};
