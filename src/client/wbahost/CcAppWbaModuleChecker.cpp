// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaModuleChecker.h"

#include <QMessageBox>

#include "client/interfaces/AbstractCcAppCore.h"
#include "client/interfaces/AbstractCcAppMainWindowManager.h"
#include "client/settings/AppInfo.h"
#include "client/wbahost/AbstractCcAppOperationProgressDialog.h"
#include "client/wbahost/AbstractCcAppWbaModuleInstaller.h"
#include "client/wbahost/BrowserEngineInstallerUrl.h"
#include "client/wbahost/CcAppMessageBox.h"
#include "client/wbahost/CcAppOperationProgressDialog.h"
#include "client/wbahost/CcAppWbaModuleInstaller.h"
#include "client/wbahost/WbaEntryLibrary.h"
#include "kescl/data/qt/AbstractDownloadFactory.h"

CcAppWbaModuleChecker::CcAppWbaModuleChecker(const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
    const QSharedPointer<AbstractCcAppCore>& core,
    const QSharedPointer<AbstractCcAppMainWindowManager>& mainWindowManager, QObject* parent)
    : AbstractCcAppWbaModuleChecker(parent)
    , m_entryLibrary(entryLibrary)
    , m_core(core)
    , m_mainWindowManager(mainWindowManager)
{
}

CcAppWbaModuleChecker::~CcAppWbaModuleChecker() = default;

bool CcAppWbaModuleChecker::isCancelledByUser() const
{
    return m_cancelledByUser;
}

void CcAppWbaModuleChecker::check()
{
    // An earlier run killed during the engine's install left its downloaded installer behind.
    CcAppWbaModuleInstaller::removeLeftoverInstaller(browserEngineInstallerUrl());
    // Bound at once, the rest of the start runs before the event loop does.
    if (m_entryLibrary && loadWbaEntry(*m_entryLibrary)) {
        finish(true);
        return;
    }
    startInstallation();
}

void CcAppWbaModuleChecker::onInstallerRunning(bool isRunning)
{
    if (isRunning) {
        return;
    }
    if (m_progressDialog) {
        m_progressDialog->hide();
        m_progressDialog.reset();
    }
    auto* installer = qobject_cast<AbstractCcAppWbaModuleInstaller*>(sender());
    if (!installer) {
        return;
    }
    m_cancelledByUser = installer->isAborted();
    if (m_cancelledByUser) {
        finish(false);
        return;
    }
    if (installer->downloadErrorCode() != 0) {
        if (askRetry()) {
            installer->deleteLater();
            startInstallation();
            return;
        }
        m_cancelledByUser = true;
        finish(false);
        return;
    }
    // Even a launch that failed may have left the engine installed: another copy of the installer
    // did the work (the one the task service ran before it went away), and this one found
    // nothing left to do or could not write beside it. The error is for an engine still missing.
    const bool bound = m_entryLibrary && loadWbaEntry(*m_entryLibrary);
    if (!bound && !installer->launchError().isEmpty()) {
        showInstallError(installer->launchError());
    }
    finish(bound);
}

void CcAppWbaModuleChecker::showInstallError(const QString& reason)
{
    QMessageBox box(QMessageBox::Critical, productName(), tr("The browser engine cannot be installed: %1").arg(reason),
        QMessageBox::Ok);
    CcAppMessageBox::exec(box);
}

AbstractCcAppWbaModuleInstaller* CcAppWbaModuleChecker::createInstaller()
{
    // Without the core services there is no download factory: the attempt then ends with a
    // download error, as it does without the downloads plug-in.
    const QSharedPointer<AbstractDownloadFactory> factory = m_core ? m_core->downloadFactory() : nullptr;
    return new CcAppWbaModuleInstaller(browserEngineInstallerUrl(), factory, this);
}

AbstractCcAppOperationProgressDialog* CcAppWbaModuleChecker::createProgressDialog(
    AbstractCcAppWbaModuleInstaller* /*installer*/)
{
    return new CcAppOperationProgressDialog;
}

bool CcAppWbaModuleChecker::askRetry()
{
    QMessageBox box(QMessageBox::Critical, tr("Connection error"),
        tr("Please check your internet connection and try again."), QMessageBox::Retry | QMessageBox::Cancel);
    return CcAppMessageBox::exec(box) == QMessageBox::Retry;
}

void CcAppWbaModuleChecker::startInstallation()
{
    AbstractCcAppWbaModuleInstaller* installer = createInstaller();
    if (!installer) {
        // Without an installer the missing engine ends the check as a failed installation does.
        finish(false);
        return;
    }
    connect(installer, &AbstractCcAppWbaModuleInstaller::running, this, &CcAppWbaModuleChecker::onInstallerRunning);
    m_progressDialog = QSharedPointer<AbstractCcAppOperationProgressDialog>(
        createProgressDialog(installer), [](AbstractCcAppOperationProgressDialog* dialog) {
            if (dialog) {
                dialog->deleteLater();
            }
        });
    if (m_progressDialog) {
        connect(installer, &AbstractCcAppWbaModuleInstaller::progressChanged, m_progressDialog.data(),
            &AbstractCcAppOperationProgressDialog::onProgressChanged);
        connect(installer, &AbstractCcAppWbaModuleInstaller::waitingForOtherInstallation, m_progressDialog.data(),
            &AbstractCcAppOperationProgressDialog::onWaitingForOtherInstallation);
        connect(m_progressDialog.data(), &AbstractCcAppOperationProgressDialog::abortRequested, installer,
            &AbstractCcAppWbaModuleInstaller::abort);
        if (m_mainWindowManager) {
            m_mainWindowManager->setInterimWindow(m_progressDialog.data());
        }
        m_progressDialog->show();
    }
    installer->install();
}

void CcAppWbaModuleChecker::finish(bool ok)
{
    emit finished(ok);
}
