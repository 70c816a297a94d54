// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

/**
 * Turns the program module's request to end (for an update) into an application shutdown, but
 * only while the user is not looking at the main window; remembers whether to restart.
 */
class CcAppModuleRestartManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppModuleRestartManager)

public:
    explicit CcAppModuleRestartManager(QObject* parent = nullptr);
    ~CcAppModuleRestartManager() override;

    bool isRestartNeeded() const;

signals:
    void shutdownRequested();

public slots:
    void onShutdownRequested(bool restart);
    void onAppActiveStateChanged(bool isActive);

private:
    bool m_restart = false;
    bool m_asked = false;
    bool m_emitted = false;
    bool m_appActive = false;
};
