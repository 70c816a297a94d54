// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/workers/QtAppModuleUpdateDataAsExecutableInstaller.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/AbstractProgramFolderLock.h"
#include "platform/LockHoldingProcess.h"

namespace
{
constexpr int kLockRetryMs = 500;

/**
 * A process object that can let its running program go: it is then neither killed nor waited
 * for. The program runs under the program folder's lock.
 */
class ReleasableProcess : public LockHoldingProcess
{
public:
    explicit ReleasableProcess(AbstractProgramFolderLock* lock)
        : LockHoldingProcess(lock)
    {
    }

    void release()
    {
        setProcessState(QProcess::NotRunning);
    }
};
} // namespace

QtAppModuleUpdateDataAsExecutableInstaller::QtAppModuleUpdateDataAsExecutableInstaller(
    const QString& program, const QStringList& arguments, bool wait)
    : m_program(program)
    , m_arguments(arguments)
    , m_wait(wait)
    , m_programFolder(QCoreApplication::applicationDirPath())
{
}

QtAppModuleUpdateDataAsExecutableInstaller::~QtAppModuleUpdateDataAsExecutableInstaller()
{
    releaseProcess();
}

void QtAppModuleUpdateDataAsExecutableInstaller::setProgramFolder(const QString& folder)
{
    m_programFolder = folder;
}

ModuleUpdateProgress* QtAppModuleUpdateDataAsExecutableInstaller::progress()
{
    return this;
}

std::string QtAppModuleUpdateDataAsExecutableInstaller::errorText() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_errorText;
}

bool QtAppModuleUpdateDataAsExecutableInstaller::install()
{
    setErrorText({});
    m_result = false;
    m_waitEnded = false;
    releaseProcess();
    m_folderLock = AbstractProgramFolderLock::create(m_programFolder);
    auto process = std::make_unique<ReleasableProcess>(m_folderLock.get());
    ReleasableProcess* underLock = process.get();
    m_process = std::move(process);
    m_loop = std::make_unique<QEventLoop>();
    // The installer's output goes where the program's goes: nobody reads a pipe of it, and it
    // must still have somewhere to write once the program has let it go.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(
        m_process.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), m_process.get(),
        [this](int exitCode, QProcess::ExitStatus exitStatus) { onFinished(exitCode, exitStatus); },
        Qt::DirectConnection);
    connect(
        m_process.get(), &QProcess::errorOccurred, m_process.get(),
        [this](QProcess::ProcessError error) { onErrorOccurred(error); }, Qt::DirectConnection);
    if (!m_wait) {
        connect(
            m_process.get(), &QProcess::started, m_process.get(), [this] { finishWait(true); }, Qt::DirectConnection);
    }
    // From another thread this arrives as a queued call, which the local loop below runs.
    connect(this, &QtAppModuleUpdateDataAsExecutableInstaller::aborted, m_loop.get(), &QEventLoop::quit);

    // An abort is final: an installer aborted before it started is never started.
    if (m_abortRequested || !waitForProgramFolder()) {
        releaseProcess();
        return false;
    }
    underLock->startUnderLock(m_program, m_arguments, QIODevice::ReadWrite);
    // A start that failed at once has reported it already, and nothing would end the loop; an
    // abort asked before the connection above existed is seen here.
    if (!m_waitEnded && !m_abortRequested) {
        m_loop->exec();
    }
    const bool result = m_result;
    releaseProcess();
    return result;
}

bool QtAppModuleUpdateDataAsExecutableInstaller::installerQuery() const
{
    return true;
}

bool QtAppModuleUpdateDataAsExecutableInstaller::isWaitingForOtherInstaller() const
{
    return m_waitingForFolder;
}

bool QtAppModuleUpdateDataAsExecutableInstaller::abort()
{
    m_abortRequested = true;
    emit aborted();
    return true;
}

void QtAppModuleUpdateDataAsExecutableInstaller::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // A crash was reported as an error just before; its end decides, with the signal as the code.
    if (exitCode != 0) {
        setErrorText("unknown setup error: " + std::to_string(exitCode));
    }
    finishWait(exitCode == 0 && exitStatus == QProcess::NormalExit);
}

void QtAppModuleUpdateDataAsExecutableInstaller::onErrorOccurred(QProcess::ProcessError error)
{
    setErrorText("Failed to start installer. Error: " + std::to_string(static_cast<int>(error)));
    finishWait(false);
}

void QtAppModuleUpdateDataAsExecutableInstaller::setErrorText(const std::string& text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_errorText = text;
}

void QtAppModuleUpdateDataAsExecutableInstaller::finishWait(bool result)
{
    m_result = result;
    m_waitEnded = true;
    if (m_loop) {
        m_loop->quit();
    }
}

bool QtAppModuleUpdateDataAsExecutableInstaller::waitForProgramFolder()
{
    // Another installer of the program folder may still run, perhaps one that a killed copy of
    // the program started: this one starts after its end, never beside it.
    if (!m_folderLock || m_folderLock->tryLock()) {
        return true;
    }
    // A lock nobody can use would be waited for without end: the install fails with its reason.
    if (noteUnusableLock()) {
        return false;
    }
    QTimer retry;
    retry.setInterval(kLockRetryMs);
    connect(&retry, &QTimer::timeout, m_loop.get(), [this] {
        if (m_folderLock->tryLock() || !m_folderLock->unusableReason().isEmpty()) {
            m_loop->quit();
        }
    });
    retry.start();
    qInfo("The update installer waits for another installer in %s", qUtf8Printable(m_programFolder));
    m_waitingForFolder = true;
    if (!m_abortRequested) {
        m_loop->exec();
    }
    m_waitingForFolder = false;
    noteUnusableLock();
    return m_folderLock->isLocked() && !m_abortRequested;
}

bool QtAppModuleUpdateDataAsExecutableInstaller::noteUnusableLock()
{
    const QString reason = m_folderLock->unusableReason();
    if (reason.isEmpty()) {
        return false;
    }
    const QString text = QStringLiteral("The install lock of %1 cannot be used: %2").arg(m_programFolder, reason);
    qWarning("%s", qUtf8Printable(text));
    setErrorText(text.toStdString());
    return true;
}

void QtAppModuleUpdateDataAsExecutableInstaller::releaseProcess()
{
    if (m_process) {
        // Whatever still runs is the installer's own business now: an aborted install leaves it
        // running, and the process object must not kill it on its way out.
        m_process->disconnect();
        static_cast<ReleasableProcess*>(m_process.get())->release();
        m_process.reset();
    }
    // A program still running keeps the lock through its keeper.
    m_folderLock.reset();
    m_loop.reset();
}
