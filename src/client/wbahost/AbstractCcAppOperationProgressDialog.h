// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QDialog>

/** Shows how far a long operation has come and lets the user ask to abort it. Main thread. */
class AbstractCcAppOperationProgressDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppOperationProgressDialog)

public:
    using QDialog::QDialog;
    ~AbstractCcAppOperationProgressDialog() override = default;

signals:
    /** The user confirmed that the operation should stop. */
    void abortRequested();

public slots:
    /** Shows done of total; a total of -1 means the size is not known yet. */
    virtual void onProgressChanged(qlonglong done, qlonglong total) = 0;
    /** Says that the operation waits for another one to end (true), or goes on with its own text. */
    virtual void onWaitingForOtherInstallation(bool waiting) = 0;
};
