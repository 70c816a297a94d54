// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaModuleInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "corelink/AbstractDownload.h"
#include "corelink/AbstractDownloadPersistentInfo.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "kescl/data/qt/AbstractDownloadFactory.h"
#include "kescl/data/qt/DataProviderSupport.h"
#include "kescl/launch/QtExeFileLauncher.h"
#include "platform/PrivateFiles.h"

namespace
{
const QFileDevice::Permissions kRunnableByOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
} // namespace

CcAppWbaModuleInstaller::CcAppWbaModuleInstaller(
    const QUrl& url, const QSharedPointer<AbstractDownloadFactory>& downloadFactory, QObject* parent)
    : AbstractCcAppWbaModuleInstaller(parent)
    , m_url(url)
    , m_downloadFactory(downloadFactory)
    , m_targetFolder(QCoreApplication::applicationDirPath())
{
}

CcAppWbaModuleInstaller::~CcAppWbaModuleInstaller()
{
    // Gone half-way (the program ends): a download under way would go on writing a file that
    // nobody removes any more.
    if (m_download && m_stage == Stage::Downloading) {
        noteInstallerPath();
        m_download->doCommand(AbstractDownloadCommand::Stop);
    }
    DataProviderSupport::release(m_download, this);
    if (m_running && !m_installerPath.isEmpty()) {
        QFile::remove(m_installerPath);
    }
}

CcAppWbaModuleInstaller::Result CcAppWbaModuleInstaller::result() const
{
    return m_result;
}

int CcAppWbaModuleInstaller::downloadErrorCode() const
{
    return m_result.error.code;
}

bool CcAppWbaModuleInstaller::isLaunchFailed() const
{
    return m_result.launchFailed;
}

QString CcAppWbaModuleInstaller::launchError() const
{
    return m_result.launchError;
}

bool CcAppWbaModuleInstaller::isAborted() const
{
    return m_result.aborted;
}

void CcAppWbaModuleInstaller::setTargetFolder(const QString& folder)
{
    m_targetFolder = folder;
}

void CcAppWbaModuleInstaller::removeLeftoverInstaller(const QUrl& url)
{
    // Nothing else needs the file by now: one program runs per user, and an installer it
    // started that may still run reads its own running copy.
    const QString folder = downloadFolder();
    const QString name = url.fileName();
    if (!folder.isEmpty() && !name.isEmpty()) {
        QFile::remove(QDir(folder).filePath(name));
    }
}

QString CcAppWbaModuleInstaller::downloadFolder()
{
    // Never the shared temporary folder: another user could put a program of their own in the
    // installer's place between the download and the start.
    const QString folder
        = PrivateFiles::userTempFolder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    return folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

void CcAppWbaModuleInstaller::install()
{
    if (m_running || m_stage != Stage::Idle) {
        return;
    }
    m_running = true;
    emit running(true);
    performDownload();
}

void CcAppWbaModuleInstaller::performDownload()
{
    if (m_stage != Stage::Idle) {
        return;
    }
    m_stage = Stage::Downloading;
    const QString folder = downloadFolder();
    m_downloadFolder = folder;
    DataProviderSupport::release(m_download, this);
    if (m_downloadFactory && !folder.isEmpty()) {
        m_download = DataProviderSupport::createDownload(*m_downloadFactory);
    }
    if (!m_download) {
        if (folder.isEmpty()) {
            qWarning("No private temporary folder for the browser engine installer");
        }
        // Reported through the event loop: the caller of install() hears of the end afterwards.
        QMetaObject::invokeMethod(
            this, [this]() { failDownload(DataProviderSupport::noDownloadError(ABSTRACT_ERROR_LOCATION)); },
            Qt::QueuedConnection);
        return;
    }
    connect(m_download.data(), &AbstractDownload::running, this, &CcAppWbaModuleInstaller::onDownloadRunning);
    connect(m_download.data(), &AbstractDownload::progressChanged, this, &CcAppWbaModuleInstaller::progressChanged);
    DataProviderSupport::describeFolderDownload(
        *m_download, m_url, m_downloadFolder, DataProviderSupport::kInstallerMaxSize);
    m_download->doCommand(AbstractDownloadCommand::Start);
}

void CcAppWbaModuleInstaller::onDownloadRunning(bool isRunning)
{
    // Only the end of the current download counts, and only once: a late or repeated report
    // would start the installer again, even after its file was deleted.
    if (m_result.aborted || isRunning || m_stage != Stage::Downloading || !m_download
        || sender() != m_download.data()) {
        return;
    }
    noteInstallerPath();
    m_result.error = m_download->lastError();
    DataProviderSupport::release(m_download, this);
    if (m_result.error.code != 0) {
        stop();
        return;
    }
    performInstall();
}

void CcAppWbaModuleInstaller::performInstall()
{
    if (m_stage != Stage::Downloading) {
        return;
    }
    m_stage = Stage::Installing;
    // A download keeps the mode files are made with; the installer is run as a program.
    if (m_installerPath.isEmpty()
        || !QFile::setPermissions(m_installerPath, QFile::permissions(m_installerPath) | kRunnableByOwner)) {
        qWarning("The browser engine installer cannot be made runnable");
        m_result.launchFailed = true;
        stop();
        return;
    }
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/NORESTART"),
        QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/DIR"), QDir::toNativeSeparators(m_targetFolder)};
    auto* launcher = new QtExeFileLauncher(adminTasksSocketPath(), m_installerPath, arguments, this);
    launcher->setInstallFolder(m_targetFolder);
    connect(launcher, &QtExeFileLauncher::finished, this, &CcAppWbaModuleInstaller::onLaunchFinished);
    connect(launcher, &QtExeFileLauncher::waitingForOtherInstaller, this,
        &AbstractCcAppWbaModuleInstaller::waitingForOtherInstallation);
    launcher->launch();
}

void CcAppWbaModuleInstaller::onLaunchFinished(bool ok)
{
    if (m_result.aborted || m_stage != Stage::Installing) {
        return;
    }
    m_result.launchFailed = !ok;
    if (auto* launcher = qobject_cast<QtExeFileLauncher*>(sender())) {
        m_result.launchError = launcher->lockError();
    }
    stop();
}

void CcAppWbaModuleInstaller::abort()
{
    m_result.aborted = true;
    if (m_download) {
        noteInstallerPath();
        m_download->doCommand(AbstractDownloadCommand::Stop);
        DataProviderSupport::release(m_download, this);
    }
    // A launch under way is not stopped: its end is ignored. One that still waits for another
    // installer has started nothing yet, and never will.
    for (QtExeFileLauncher* launcher : findChildren<QtExeFileLauncher*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (launcher->isWaitingForOtherInstaller()) {
            delete launcher;
        }
    }
    stop();
}

void CcAppWbaModuleInstaller::failDownload(const AbstractError& error)
{
    if (m_result.aborted || m_stage != Stage::Downloading) {
        return;
    }
    m_result.error = error;
    stop();
}

void CcAppWbaModuleInstaller::noteInstallerPath()
{
    const AbstractDownloadPersistentInfo& info = m_download->info();
    if (info.files.isEmpty()) {
        return;
    }
    // The file is run and deleted: a name that leads out of the private folder is neither.
    const QString path = QDir::cleanPath(info.filePath(0, false));
    if (QFileInfo(path).absolutePath() != m_downloadFolder) {
        qWarning("The browser engine installer's download names a file outside its folder");
        return;
    }
    m_installerPath = path;
}

void CcAppWbaModuleInstaller::stop()
{
    m_stage = Stage::Stopped;
    if (!m_running) {
        return;
    }
    if (!m_installerPath.isEmpty()) {
        QFile::remove(m_installerPath);
    }
    m_running = false;
    emit running(false);
}
