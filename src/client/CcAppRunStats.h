// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSharedPointer>
#include <QUrl>

#include "client/interfaces/AbstractCcAppRunStats.h"

class AbstractDownloadFactory;
class AbstractDownloadsPack;

/**
 * Tells the service how far the start of a first run got: one fire-and-forget download per report,
 * kept in a pack while it runs so that the exit can wait for it. Made by the application object on a
 * first run only; main thread.
 */
class CcAppRunStats : public AbstractCcAppRunStats
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppRunStats)

public:
    explicit CcAppRunStats(const QSharedPointer<AbstractDownloadFactory>& factory, QObject* parent = nullptr);
    ~CcAppRunStats() override;

    /** The report's address: the service's run-state path, the common query and the state. */
    static QUrl reportUrl(const QString& state);

    void report(const QString& state) override;

public slots:
    /** Sends one report; nothing when no download can be made. */
    void onRunStateChanged(const QString& state);

protected slots:
    void onDownloadsRunning(bool isRunning);

private slots:
    void releaseEndedDownloads();

private:
    QSharedPointer<AbstractDownloadFactory> m_factory;
    AbstractDownloadsPack* m_pack = nullptr;
};
