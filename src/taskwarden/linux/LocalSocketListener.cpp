// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/LocalSocketListener.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

namespace
{
constexpr int kBacklog = 128;
/** Accepted in one go before other events get their turn. */
constexpr int kAcceptsPerWakeUp = 64;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

// The retry timer fires once, kRetryMs (250 ms) after it is started. On timeout it switches the
// notifier back on and drains the backlog at once. The null check skips this when close() has
// deleted the notifier in the meantime.
LocalSocketListener::LocalSocketListener(QObject* parent)
    : QObject(parent)
    , m_retry(new QTimer(this))
{
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (m_notifier) {
            m_notifier->setEnabled(true);
            acceptPending();
        }
    });
}

LocalSocketListener::~LocalSocketListener()
{
    close();
}

bool LocalSocketListener::listen(const QString& path)
{
    // A second call while listening returns true and keeps the first path.
    if (isListening()) {
        return true;
    }
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The >= check leaves at least one byte of the zeroed sun_path free, so the path is always
    // terminated.
    if (encoded.isEmpty() || static_cast<std::size_t>(encoded.size()) >= sizeof address.sun_path) {
        m_error = QStringLiteral("the socket path is empty or too long");
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    // Non-blocking, so accept4 reports EAGAIN when the backlog is empty instead of stalling the
    // event loop.
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.isValid()) {
        m_error = errnoText(errno);
        return false;
    }
    // Only the service may write the socket's folder, so whatever is there is its own leftover.
    ::unlink(encoded.constData());
    // Mode 0777 lets every local user connect. errno is read on the next line, before unlink can
    // overwrite it, so the message names the call that failed.
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(encoded.constData(), 0777) != 0 || ::listen(socket.get(), kBacklog) != 0) {
        m_error = errnoText(errno);
        ::unlink(encoded.constData());
        return false;
    }
    // Members are set only after every step has succeeded, and isListening goes by m_socket alone.
    m_socket = std::move(socket);
    m_path = path;
    m_notifier = new QSocketNotifier(m_socket.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalSocketListener::acceptPending);
    return true;
}

void LocalSocketListener::close()
{
    if (!isListening()) {
        return;
    }
    // The timer is stopped first so its handler cannot run against a torn-down listener. The
    // notifier goes before the socket so it never watches a closed descriptor.
    m_retry->stop();
    delete m_notifier;
    m_notifier = nullptr;
    m_socket.reset();
    ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
}

bool LocalSocketListener::isListening() const
{
    return m_socket.isValid();
}

void LocalSocketListener::closeDescriptor(qintptr descriptor)
{
    ::close(static_cast<int>(descriptor));
}

QString LocalSocketListener::errorString() const
{
    return m_error;
}

void LocalSocketListener::acceptPending()
{
    // At most 64 accepts per wake-up; the rest stay queued and the still-readable socket wakes the
    // notifier again. The loop also ends when a newConnection receiver closed the listener,
    // because that leaves m_notifier null.
    for (int i = 0; i < kAcceptsPerWakeUp && m_notifier && m_notifier->isEnabled(); ++i) {
        const int connection = ::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection >= 0) {
            emit newConnection(connection);
            continue;
        }
        const int error = errno;
        // The backlog is empty.
        if (error == EAGAIN || error == EWOULDBLOCK) {
            return;
        }
        // An interrupted call, or a client gone before it was accepted: the next connection is
        // tried.
        if (error == EINTR || error == ECONNABORTED || error == EPROTO) {
            continue;
        }
        // Out of descriptors or memory: the connection waits in the backlog, and the listener
        // rests instead of spinning on a socket that stays readable.
        m_notifier->setEnabled(false);
        // For example, on EMFILE the notifier is off and acceptPending runs again 250 ms later.
        m_retry->start();
        emit acceptFailed(error);
        return;
    }
}
