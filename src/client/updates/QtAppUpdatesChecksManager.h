// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QObject>
#include <QSharedPointer>
#include <QString>

class AbstractClock;
class QTimer;
class QtAppUpdatesManager;

/**
 * Starts the scheduled update checks: once a minute it checks each module whose last check is more
 * than a day old, unless the module holds an offer, which is dropped only after three days.
 * Main thread.
 */
class QtAppUpdatesChecksManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAppUpdatesChecksManager)

public:
    /** How often the modules are looked at. */
    static constexpr int kCheckIntervalMs = 60000;
    /** A check is due when the last one is older than this. */
    static constexpr qint64 kCheckDueAfterSecs = 86399;
    /** A held offer is dropped for a new check when the last check is older than this. */
    static constexpr qint64 kOfferResetAfterSecs = 259200;

    /** Without a clock the system's wall clock decides what is due. */
    explicit QtAppUpdatesChecksManager(const QSharedPointer<QtAppUpdatesManager>& updatesManager,
        QObject* parent = nullptr, std::shared_ptr<AbstractClock> clock = {});
    ~QtAppUpdatesChecksManager() override;

    /** Starts a scheduled check of the module when one is due; true when it started one. */
    bool checkModuleIfDue(const QString& name);
    bool isAutoCheckActive() const;

public slots:
    void launchScheduledUpdatesChecks();
    /** Starts or stops the schedule; from any thread. */
    void enableAutoCheck(bool enable);

private:
    QSharedPointer<QtAppUpdatesManager> m_updatesManager;
    std::shared_ptr<AbstractClock> m_clock;
    QTimer* m_timer = nullptr;
};
