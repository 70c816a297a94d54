// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/SealedProgramCheck.h"

#include <atomic>
#include <mutex>

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>

#include "kescl/signature/FileSignature.h"
#include "taskwarden/linux/SealedProgramCopy.h"

namespace
{
/**
 * Checks wait for no free thread up to this many at once: each user runs only a few tasks, so
 * only this many users checking at the same moment would queue behind one another.
 */
constexpr int kMaxParallelChecks = 256;

class CheckThreads : public QThreadPool
{
public:
    CheckThreads();
};

Q_GLOBAL_STATIC(CheckThreads, checkThreads)

CheckThreads::CheckThreads()
{
    setMaxThreadCount(kMaxParallelChecks);
    // Joined while the application still exists. Checks still running then were cancelled with
    // their tasks: a copy stops within one block, a signature check once it returns.
    qAddPostRoutine([] { checkThreads()->waitForDone(); });
}
} // namespace

/** What the worker and the check share; it lives as long as either still needs it. */
struct SealedProgramCheck::Work
{
    std::atomic<bool> cancelled {false};
    std::mutex mutex;
    std::unique_ptr<SealedProgramCopy> program;
};

SealedProgramCheck::SealedProgramCheck(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &SealedProgramCheck::finished);
}

SealedProgramCheck::~SealedProgramCheck()
{
    if (m_work) {
        m_work->cancelled = true;
    }
}

void SealedProgramCheck::start(const QString& path, const QString& expectedSigner)
{
    m_work = std::make_shared<Work>();
    const std::shared_ptr<Work> work = m_work;
    m_watcher.setFuture(QtConcurrent::run(checkThreads(), [work, path, expectedSigner] {
        std::unique_ptr<SealedProgramCopy> program = SealedProgramCopy::make(path, &work->cancelled);
        if (!program || work->cancelled || !isDescriptorSignedBy(program->descriptor(), expectedSigner)) {
            return;
        }
        const std::lock_guard<std::mutex> lock(work->mutex);
        work->program = std::move(program);
    }));
}

std::unique_ptr<SealedProgramCopy> SealedProgramCheck::takeProgram()
{
    if (!m_work) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(m_work->mutex);
    return std::move(m_work->program);
}
