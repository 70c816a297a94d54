// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

/**
 * One yes-or-no fact about the user or the system, recomputed on demand or by polling; tells when
 * it changes. Its first value is computed once the event loop runs. Main thread.
 */
class AbstractStateTracker : public QObject
{
    Q_OBJECT

public:
    explicit AbstractStateTracker(QObject* parent = nullptr);
    ~AbstractStateTracker() override;

    /** The state, recomputed first when refreshFirst. */
    virtual bool isActive(bool refreshFirst);

signals:
    void stateChanged(bool isActive);

public slots:
    void refresh();

protected:
    /** Computes the state and hands it to setState. */
    virtual void recompute() = 0;
    /** Stores isActive; emits stateChanged only when it differs from the stored state. */
    void setState(bool isActive);
    /** Recomputes every intervalMs from now on. */
    void startPolling(int intervalMs);

private:
    bool m_state = false;
};
