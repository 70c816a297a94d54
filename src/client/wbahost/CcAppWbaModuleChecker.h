// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QSharedPointer>

#include "client/wbahost/AbstractCcAppWbaModuleChecker.h"

class AbstractCcAppCore;
class AbstractCcAppMainWindowManager;
class AbstractCcAppOperationProgressDialog;
class AbstractCcAppWbaModuleInstaller;
class WbaEntryLibrary;

/**
 * The browser engine check: binds the adapter and, when the engine is missing, installs it and
 * binds again. Child of the application object; main thread; reports once through finished().
 */
class CcAppWbaModuleChecker : public AbstractCcAppWbaModuleChecker
{
    Q_OBJECT

public:
    CcAppWbaModuleChecker(const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
        const QSharedPointer<AbstractCcAppCore>& core,
        const QSharedPointer<AbstractCcAppMainWindowManager>& mainWindowManager, QObject* parent = nullptr);
    ~CcAppWbaModuleChecker() override;
    Q_DISABLE_COPY_MOVE(CcAppWbaModuleChecker)

    bool isCancelledByUser() const override;

public slots:
    void check() override;
    void onInstallerRunning(bool isRunning);

protected:
    /** A new installer of the engine, child of this checker; null when none can be made. */
    virtual AbstractCcAppWbaModuleInstaller* createInstaller();
    /** A new progress dialog without parent for installer. */
    virtual AbstractCcAppOperationProgressDialog* createProgressDialog(AbstractCcAppWbaModuleInstaller* installer);
    /** The connection-error box; true when the user chose Retry. */
    virtual bool askRetry();
    /** The error box of an installation that could not start, with its reason. */
    virtual void showInstallError(const QString& reason);

private:
    void startInstallation();
    void finish(bool ok);

    std::shared_ptr<WbaEntryLibrary> m_entryLibrary;
    QSharedPointer<AbstractCcAppCore> m_core;
    QSharedPointer<AbstractCcAppMainWindowManager> m_mainWindowManager;
    QSharedPointer<AbstractCcAppOperationProgressDialog> m_progressDialog;
    bool m_cancelledByUser = false;
};
