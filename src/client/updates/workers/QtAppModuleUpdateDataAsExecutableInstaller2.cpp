// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/workers/QtAppModuleUpdateDataAsExecutableInstaller2.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#include "client/updates/workers/QtAppModuleUpdateDataAsExecutableInstaller.h"
#include "client/updates/workers/QtAppModuleUpdateDataChecker.h"
#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTaskResult.h"
#include "kescl/admintasks/AdminTasksProcessorClient.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "kescl/launch/OtherInstaller.h"
#include "kescl/signature/FileSignature.h"
#include "platform/AbstractProgramFolderLock.h"

namespace
{
const std::string kAborted = "aborted";
const std::string kUnexpectedError = "Unexpected Error";
const std::string kServiceNotAvailable = "Update service is not available";
const std::string kUnknownSetupError = "Unknown setup error: ";
} // namespace

QtAppModuleUpdateDataAsExecutableInstaller2::QtAppModuleUpdateDataAsExecutableInstaller2(const QString& adminServerName,
    const std::string& installerFile, const std::string& parameters, bool wait, bool serviceRequired)
    : m_adminServerName(adminServerName)
    , m_installerFile(installerFile)
    , m_parameters(parameters)
    , m_wait(wait)
    , m_serviceRequired(serviceRequired)
    , m_programFolder(QCoreApplication::applicationDirPath())
{
}

QtAppModuleUpdateDataAsExecutableInstaller2::~QtAppModuleUpdateDataAsExecutableInstaller2() = default;

void QtAppModuleUpdateDataAsExecutableInstaller2::setProgramFolder(const QString& folder)
{
    m_programFolder = folder;
}

ModuleUpdateProgress* QtAppModuleUpdateDataAsExecutableInstaller2::progress()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_direct) {
        return m_direct->progress();
    }
    return this;
}

std::string QtAppModuleUpdateDataAsExecutableInstaller2::errorText() const
{
    if (const auto installer = direct()) {
        return installer->errorText();
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_errorText;
}

bool QtAppModuleUpdateDataAsExecutableInstaller2::install()
{
    m_abortRequested = false;
    m_sentBehindOther = false;
    setErrorText({});
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_direct) {
            m_retired.push_back(std::move(m_direct));
        }
    }
    // The service installs its own program folder and records its installs there, which need not
    // be this program's folder: anything recorded later there may be this install's outcome.
    const QString serviceFolder = adminTasksProgramFolder(m_adminServerName);
    m_outcomeFolder = serviceFolder.isEmpty() ? m_programFolder : serviceFolder;
    const quint64 serialBefore = AbstractProgramFolderLock::lastInstall(m_outcomeFolder).serial;
    // Blocking calls only: the update worker runs no event loop of its own.
    AdminTasksProcessorClient client(m_adminServerName);
    client.connectToServer();
    if (client.waitForConnected(kConnectTimeoutMs)) {
        AdminTask task;
        task.type = AdminTaskType::UpdateApp;
        task.id = 0;
        task.clientPid = 0;
        task.createProcess.exe = m_installerFile;
        task.createProcess.args = m_parameters;
        task.createProcess.wait = m_wait;
        task.createProcess.asClientUser = false;
        task.updateApp.createProcessAfterUpdate = false;
        task.updateApp.restartServerAfterUpdate = true;
        // The service starts it once the folder is free; until then nothing waits on it but this
        // worker. A folder whose lock only the service may take (a system-wide installation)
        // tells nothing, and nothing waits on it either.
        if (mayOtherInstallerRun(m_outcomeFolder)) {
            qInfo("The update may wait for another installer in %s", qUtf8Printable(m_outcomeFolder));
            m_sentBehindOther = true;
        }
        // Once the task is out, the service has it: starting the installer a second time here
        // could run two installers over one program folder.
        if (client.sendTask(task) && client.waitForBytesWritten(kWriteTimeoutMs)) {
            return awaitResult(client, serialBefore);
        }
    }
    if (m_serviceRequired) {
        setErrorText(kServiceNotAvailable);
        return false;
    }
    return installDirectly();
}

bool QtAppModuleUpdateDataAsExecutableInstaller2::installerQuery() const
{
    if (const auto installer = direct()) {
        return installer->installerQuery();
    }
    return true;
}

bool QtAppModuleUpdateDataAsExecutableInstaller2::isWaitingForOtherInstaller() const
{
    if (const auto installer = direct()) {
        return installer->isWaitingForOtherInstaller();
    }
    return m_sentBehindOther;
}

bool QtAppModuleUpdateDataAsExecutableInstaller2::abort()
{
    m_abortRequested = true;
    if (const auto installer = direct()) {
        installer->abort();
    }
    return true;
}

bool QtAppModuleUpdateDataAsExecutableInstaller2::awaitResult(AdminTasksProcessorClient& client, quint64 serialBefore)
{
    AdminTaskResult result;
    while (!client.waitForResult(result, kResultPollMs)) {
        if (m_abortRequested) {
            result.error = kAborted;
            break;
        }
        if (!client.isConnected()) {
            result.error = learnOutcome(serialBefore, result.createProcess.exitCode);
            break;
        }
    }
    std::string error = result.error;
    if (error.empty() && m_wait && result.createProcess.exitCode != 0) {
        error = kUnknownSetupError + std::to_string(result.createProcess.exitCode);
    }
    setErrorText(error);
    return error.empty();
}

bool QtAppModuleUpdateDataAsExecutableInstaller2::installDirectly()
{
    // The file may come from an earlier run (restored, not downloaded now) and has sat in the
    // download folder since its check: what is started is verified now. The task service does
    // the same by itself.
    if (!verifyFileSignature(m_installerFile, false)) {
        setErrorText(QtAppModuleUpdateDataChecker::kSignatureCheckFailure);
        return false;
    }
    // Downloads are written readable by the user alone and not executable; the verified file is
    // made runnable by its owner, and only by its owner.
    const QString program = QString::fromStdString(m_installerFile);
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QStringList arguments
        = QString::fromStdString(m_parameters).split(QLatin1Char(' '), Qt::KeepEmptyParts, Qt::CaseSensitive);
    auto installer = std::make_shared<QtAppModuleUpdateDataAsExecutableInstaller>(program, arguments, m_wait);
    installer->setProgramFolder(m_programFolder);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_direct = installer;
    }
    // An abort that came before the direct installer existed reached only this object: the
    // installer is then not started at all.
    if (m_abortRequested) {
        return false;
    }
    return installer->install();
}

std::string QtAppModuleUpdateDataAsExecutableInstaller2::learnOutcome(quint64 serialBefore, int& exitCode) const
{
    using State = AbstractProgramFolderLock::LastInstall::State;
    // The service names the installer as the task did.
    const QString program = QDir::fromNativeSeparators(QString::fromStdString(m_installerFile));
    QDeadlineTimer grace(kOutcomeGraceMs);
    while (!m_abortRequested) {
        const AbstractProgramFolderLock::LastInstall install = AbstractProgramFolderLock::lastInstall(m_outcomeFolder);
        const bool ours = install.serial > serialBefore && install.program == program;
        if (ours && install.state == State::Exited) {
            exitCode = install.value;
            return {};
        }
        if (ours && install.state == State::Signalled) {
            return AdminTaskResult::kErrorUnknown;
        }
        if (ours && !AbstractProgramFolderLock::isKeeperAlive(install)) {
            // Its keeper was killed: what the installer did is not known. Read once more, in case
            // it ended between the two looks.
            if (AbstractProgramFolderLock::lastInstall(m_outcomeFolder).state == State::Running) {
                qWarning("The installer's keeper in %s is gone without a result", qUtf8Printable(m_outcomeFolder));
                return kUnexpectedError;
            }
            continue;
        }
        if (!ours && grace.hasExpired()) {
            // The service went before it started the installer: nothing ran.
            return kUnexpectedError;
        }
        QThread::msleep(kStatusPollMs);
    }
    return kAborted;
}

void QtAppModuleUpdateDataAsExecutableInstaller2::setErrorText(const std::string& text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_errorText = text;
}

std::shared_ptr<QtAppModuleUpdateDataAsExecutableInstaller> QtAppModuleUpdateDataAsExecutableInstaller2::direct() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_direct;
}
