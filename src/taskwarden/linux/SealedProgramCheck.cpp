// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/SealedProgramCheck.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include <QTimer>

#include "kescl/signature/FileSignature.h"
#include "taskwarden/linux/SealedProgramCopy.h"

SealedProgramCheck::SealedProgramCheck(QObject* parent)
    : QObject(parent)
{
}

SealedProgramCheck::~SealedProgramCheck()
{
    if (m_thread.joinable()) {
        m_cancelled = true;
        m_thread.join();
    }
}

void SealedProgramCheck::setAccount(const SealedCopyAccount& account)
{
    m_account = account;
}

void SealedProgramCheck::start(const QString& path, const QString& expectedSigner)
{
    if (m_thread.joinable() || m_doneNotifier) {
        return;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Out of descriptors: the program is refused, as one that cannot be read.
        QTimer::singleShot(0, this, &SealedProgramCheck::onWorkDone);
        return;
    }
    m_doneIn.reset(ends[0]);
    m_doneOut.reset(ends[1]);
    m_doneNotifier = std::make_unique<QSocketNotifier>(m_doneIn.get(), QSocketNotifier::Read);
    connect(m_doneNotifier.get(), &QSocketNotifier::activated, this, &SealedProgramCheck::onWorkDone);
    // A thread per check: each user runs only a few tasks, and no user's check waits for a free
    // thread behind another user's.
    try {
        m_thread = std::thread([this, path, expectedSigner] {
            bool overBudget = false;
            std::unique_ptr<SealedProgramCopy> program
                = SealedProgramCopy::make(path, &m_cancelled, m_account, &overBudget);
            m_overBudget = overBudget;
            if (program && !m_cancelled && isDescriptorSignedBy(program->descriptor(), expectedSigner)) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_program = std::move(program);
            }
            const char done = 1;
            while (::write(m_doneOut.get(), &done, 1) < 0 && errno == EINTR) {
            }
        });
    } catch (const std::system_error&) {
        QTimer::singleShot(0, this, &SealedProgramCheck::onWorkDone);
    }
}

std::unique_ptr<SealedProgramCopy> SealedProgramCheck::takeProgram()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_program);
}

bool SealedProgramCheck::wasOverBudget() const
{
    return m_overBudget;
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
