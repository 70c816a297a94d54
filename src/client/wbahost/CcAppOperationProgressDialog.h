// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "client/wbahost/AbstractCcAppOperationProgressDialog.h"

namespace Ui
{
class CcAppOperationProgressDialog;
}

/**
 * The small window that shows the engine installer's progress, busy while the size is unknown,
 * and asks before giving the installation up. Top-level, main thread; the engine check owns it.
 */
class CcAppOperationProgressDialog : public AbstractCcAppOperationProgressDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppOperationProgressDialog)

public:
    explicit CcAppOperationProgressDialog(QWidget* parent = nullptr);
    ~CcAppOperationProgressDialog() override;

public slots:
    /** A maximum of -1 shows a busy bar; otherwise the bar shows done as a percentage of maximum. */
    void onProgressChanged(qlonglong done, qlonglong maximum) override;
    /** While waiting the label says so and the bar is busy; afterwards both are as they were. */
    void onWaitingForOtherInstallation(bool waiting) override;
    /** Asks, without waiting, whether to cancel; Yes emits abortRequested. The dialog stays open. */
    void reject() override;

private:
    std::unique_ptr<Ui::CcAppOperationProgressDialog> m_ui;
    int m_maximum = 0;
    bool m_waiting = false;
    QString m_ownText;
    int m_ownValue = 0;
};
