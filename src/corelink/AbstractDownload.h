// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSharedPointer>

#include "corelink/AbstractDownloadEnums.h"
#include "corelink/AbstractDownloadPersistentInfo.h"
#include "corelink/AbstractDownloadSettings.h"
#include "corelink/AbstractNetworkConsumerWithExtraTasks.h"
#include "corelink/CorelinkExport.h"

class AbstractDownloadResourceVersionSelector;
class QThread;

/**
 * One download, made by a download module and owned by whoever asked for it: setInfo, then
 * doCommand(Start); running(true) at the start and running(false) at every end, after which
 * lastError() and info() tell the result. Lives on the thread that made it.
 */
class CORELINK_EXPORT AbstractDownload : public AbstractNetworkConsumerWithExtraTasks
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractDownload)

public:
    AbstractDownload(qint64 id, QObject* parent = nullptr);

    qint64 id() const override;
    virtual const AbstractDownloadPersistentInfo& info() const = 0;
    virtual bool setInfo(const AbstractDownloadPersistentInfo& info) = 0;
    /** Merges the members selected by the bit mask fields. */
    virtual bool updateInfoFields(const AbstractDownloadPersistentInfo& info, qint64 fields, BitFlagsUpdateMode mode)
        = 0;
    virtual QSet<AbstractDownloadDestinationType> supportedDestinations() const = 0;
    /** The thread that writes files; false when the download does not use one. */
    virtual bool setWritersThread(QThread* thread) = 0;
    /** Null unless the download lets a version of its resource be chosen. */
    virtual AbstractDownloadResourceVersionSelector* resourceVersionSelector();
    virtual void setSettings(const AbstractDownloadSettings& settings) = 0;
    virtual const AbstractDownloadSettings& settings() const = 0;
    /** Takes over what another download already did; false by default. */
    virtual bool setupBySourceDownload(QSharedPointer<AbstractDownload> source);
    /** A bit mask of the tasks under way, bit n for AbstractDownloadTask n. */
    virtual quint64 currentTasks() const = 0;
    /** Per task: bytes done and total (-1 while unknown). */
    virtual QHash<AbstractDownloadTask, QPair<qint64, qint64>> tasksProgress() const = 0;

signals:
    void changed(bool criticalChange);
    void performingFilesOperations(bool performing);

public slots:
    virtual void doCommand(AbstractDownloadCommand cmd) = 0;

private:
    const qint64 m_id;
};
