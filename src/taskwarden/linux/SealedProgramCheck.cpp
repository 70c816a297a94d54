// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/SealedProgramCheck.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <system_error>
#include <unistd.h>

#include <QTimer>

#include "kescl/signature/FileSignature.h"
#include "kescl/signature/linux/FileDescriptor.h"
#include "platform/sysio/linux/SystemCalls.h"
#include "taskwarden/linux/SealedProgramCopy.h"

struct SealedProgramCheck::Work
{
    std::atomic<bool> cancelled {false};
    // Set before the thread starts; the thread only reads it.
    SealedCopyAccount account;
    QStringList installFolders;
    QString programFolder;
    std::mutex mutex;
    InstallFolders folders;
    std::unique_ptr<SealedProgramCopy> program;
    QByteArray serviceFailure;
    // The worker's last act is one byte into this pipe, which wakes the starting thread. Both ends
    // live as long as the work, so the byte never meets a closed pipe.
    FileDescriptor doneIn;
    FileDescriptor doneOut;
};

namespace
{

/** The check threads that run, left alone or not. */
struct RunningChecks
{
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

RunningChecks& runningChecks()
{
    // Never destroyed: a thread left alone may end after the static objects are gone.
    static auto* running = new RunningChecks;
    return *running;
}

/** Whether the worker has written its last byte already. */
bool hasEnded(int doneIn)
{
    pollfd ready {doneIn, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0;
}

} // namespace

SealedProgramCheck::SealedProgramCheck(QObject* parent)
    : QObject(parent)
    , m_work(std::make_shared<Work>())
{
}

SealedProgramCheck::~SealedProgramCheck()
{
    if (!m_thread.joinable()) {
        return;
    }
    m_work->cancelled = true;
    // A copy stops within a block, but a signature check cannot be cut short while it fetches a
    // list: nobody waits for either, the thread ends alone and drops what it made.
    if (hasEnded(m_work->doneIn.get())) {
        m_thread.join();
    } else {
        m_thread.detach();
    }
}

bool SealedProgramCheck::waitForLeftChecks(std::chrono::milliseconds timeout)
{
    RunningChecks& running = runningChecks();
    std::unique_lock<std::mutex> lock(running.mutex);
    return running.ended.wait_for(lock, timeout, [&running]() { return running.count == 0; });
}

void SealedProgramCheck::setAccount(const SealedCopyAccount& account)
{
    m_work->account = account;
}

void SealedProgramCheck::setInstallFolders(const QStringList& folders, const QString& programFolder)
{
    m_work->installFolders = folders;
    m_work->programFolder = programFolder;
}

InstallFolders SealedProgramCheck::installFolders() const
{
    const std::lock_guard<std::mutex> lock(m_work->mutex);
    return m_work->folders;
}

void SealedProgramCheck::start(const QString& path, const QString& expectedSigner)
{
    if (m_thread.joinable() || m_doneNotifier) {
        return;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        // The program was never looked at: the answer says so and does not call it unsigned.
        failWithoutCheck(
            QByteArrayLiteral("the service cannot check the program: ") + QByteArray(std::strerror(errno)));
        return;
    }
    m_work->doneIn.reset(ends[0]);
    m_work->doneOut.reset(ends[1]);
    m_doneNotifier = std::make_unique<QSocketNotifier>(m_work->doneIn.get(), QSocketNotifier::Read);
    connect(m_doneNotifier.get(), &QSocketNotifier::activated, this, &SealedProgramCheck::onWorkDone);
    RunningChecks& running = runningChecks();
    {
        const std::lock_guard<std::mutex> lock(running.mutex);
        ++running.count;
    }
    // A thread per check: each user runs only a few tasks, and no user's check waits for a free
    // thread behind another user's.
    try {
        m_thread = std::thread([work = m_work, path, expectedSigner]() mutable {
            QByteArray serviceFailure;
            std::unique_ptr<SealedProgramCopy> program
                = SealedProgramCopy::make(path, &work->cancelled, work->account, &serviceFailure);
            const SignatureCheck checked = program && !work->cancelled
                ? checkDescriptorSigner(program->descriptor(), expectedSigner)
                : SignatureCheck::Refused;
            if (checked == SignatureCheck::NotMade && serviceFailure.isEmpty()) {
                serviceFailure
                    = QByteArrayLiteral("the service cannot check the program: it ran short of descriptors or memory");
            }
            // Where it installs is looked at as its sender would, before anything is locked for it.
            InstallFolders folders;
            if (work->cancelled) {
                // Nobody will start it: its copy's memory goes back before the check counts as ended.
                program.reset();
            } else if (checked == SignatureCheck::Signed) {
                const quint32 uid = work->account.readAsUser ? work->account.uid : ::geteuid();
                folders = InstallFolders::classify(work->installFolders, uid, work->programFolder);
            }
            {
                const std::lock_guard<std::mutex> lock(work->mutex);
                work->serviceFailure = serviceFailure;
                work->folders = folders;
                if (checked == SignatureCheck::Signed && program) {
                    work->program = std::move(program);
                }
            }
            const char done = 1;
            writeAll(work->doneOut.get(), &done, 1);
            // What a check left alone made goes with its work, before it counts as ended.
            program.reset();
            work.reset();
            RunningChecks& running = runningChecks();
            const std::lock_guard<std::mutex> lock(running.mutex);
            --running.count;
            running.ended.notify_all();
        });
    } catch (const std::system_error& error) {
        {
            const std::lock_guard<std::mutex> lock(running.mutex);
            --running.count;
        }
        failWithoutCheck(QByteArrayLiteral("the service cannot check the program: ")
            + QByteArray::fromStdString(error.code().message()));
    }
}

void SealedProgramCheck::cancel()
{
    m_work->cancelled = true;
}

std::unique_ptr<SealedProgramCopy> SealedProgramCheck::takeProgram()
{
    const std::lock_guard<std::mutex> lock(m_work->mutex);
    return std::move(m_work->program);
}

QByteArray SealedProgramCheck::serviceFailure() const
{
    const std::lock_guard<std::mutex> lock(m_work->mutex);
    return m_work->serviceFailure;
}

void SealedProgramCheck::failWithoutCheck(const QByteArray& reason)
{
    {
        const std::lock_guard<std::mutex> lock(m_work->mutex);
        m_work->serviceFailure = reason;
    }
    // finished comes from the event loop as it does after a check, never inside start.
    QTimer::singleShot(0, this, &SealedProgramCheck::onWorkDone);
}

void SealedProgramCheck::onWorkDone()
{
    if (m_doneNotifier) {
        m_doneNotifier->setEnabled(false);
    }
    // Joined before anything it made is looked at.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    emit finished();
}
