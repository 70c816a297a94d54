// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QSharedPointer>

class AbstractCcAppMainWindow;
class AbstractCcAppRunStats;
class QtAppDelayedShutdownManager;

/** The application object's link to the shutdown manager: knows what the quit must wait for. */
class CcAppDelayedShutdownManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppDelayedShutdownManager)

public:
    explicit CcAppDelayedShutdownManager(
        const QSharedPointer<QtAppDelayedShutdownManager>& manager, QObject* parent = nullptr);
    ~CcAppDelayedShutdownManager() override;

    QSharedPointer<QtAppDelayedShutdownManager> shutdownManager() const;

    /** The quit waits until the window has closed its browsers. */
    void registerMainWindow(AbstractCcAppMainWindow* mainWindow);
    /** The quit waits while the reporter has a report in flight. */
    void registerRunStats(AbstractCcAppRunStats* runStats);

private:
    QSharedPointer<QtAppDelayedShutdownManager> m_manager;
};
