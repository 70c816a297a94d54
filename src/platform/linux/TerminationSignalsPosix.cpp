// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/TerminationSignalsPosix.h"

#include <atomic>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace
{
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only touch these: written once before the handlers are set, cleared after.
std::atomic<int> g_writeFd {-1};
// Set by the handler and never cleared here, so isRequested stays true after any of these signals.
std::atomic<bool> g_requested {false};
int g_readFd = -1;

void onSignal(int signal)
{
    // The write below may change errno, and the interrupted code may be reading it.
    const int savedErrno = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        g_requested.store(true);
        // Each byte is one signal number; onReadable emits it as it is.
        const auto byte = static_cast<unsigned char>(signal);
        // A full socket already holds an unread request: losing this one changes nothing.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}
} // namespace

TerminationSignalsPosix::TerminationSignalsPosix(QObject* parent)
    : AbstractTerminationSignals(parent)
{
    // Only one instance owns the socket pair and handlers; a later one returns here with m_active
    // false, so create() hands back null for it.
    if (g_writeFd.load() >= 0) {
        return;
    }
    int fds[2] = {-1, -1};
    // Non-blocking, so the handler's write fails instead of blocking when the socket is full.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        return;
    }
    g_readFd = fds[0];
    g_writeFd.store(fds[1]);
    m_notifier = new QSocketNotifier(g_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignalsPosix::onReadable);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls of other threads go on as if nothing happened.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) {
        // The previous dispositions are kept, one per signal in kSignals order, for the destructor
        // to restore.
        sigaction(kSignals[i], &action, &m_previous[i]);
    }
    m_active = true;
}

TerminationSignalsPosix::~TerminationSignalsPosix()
{
    if (!m_active) {
        return;
    }
    for (int i = 0; i < kSignalCount; ++i) {
        // Handlers go back first, so none runs while the write end is being closed.
        sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    delete m_notifier;
    const int writeFd = g_writeFd.exchange(-1);
    ::close(writeFd);
    ::close(g_readFd);
    g_readFd = -1;
}

bool TerminationSignalsPosix::isActive() const
{
    return m_active;
}

void TerminationSignalsPosix::onReadable()
{
    unsigned char received[16];
    // At most 16 signals per wakeup; bytes left unread wake the notifier again. On error count is
    // -1 and nothing is emitted.
    const ssize_t count = ::read(g_readFd, received, sizeof(received));
    for (ssize_t i = 0; i < count; ++i) {
        emit terminationRequested(received[i]);
    }
}

bool AbstractTerminationSignals::isRequested()
{
    return g_requested.load();
}

std::unique_ptr<AbstractTerminationSignals> AbstractTerminationSignals::create()
{
    auto layer = std::make_unique<TerminationSignalsPosix>();
    if (!layer->isActive()) {
        return nullptr;
    }
    return layer;
}
