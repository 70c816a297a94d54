// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/linux/TestHeldConnections.h"

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

TestHeldConnections::TestHeldConnections(int count)
{
    // Each connection takes two descriptors, more than the usual soft limit allows.
    rlimit files {};
    // Raising the soft limit to the hard one may fail silently; the socket calls below then fail
    // instead and m_valid stays false.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    // hold records each opened descriptor, so the destructor closes it even after an early return.
    const int listener = hold(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // The port stays 0, so bind picks a free one; getsockname writes it back into address for
    // connect.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (listener < 0 || ::bind(listener, generic, length) != 0 || ::listen(listener, 16) != 0
        || ::getsockname(listener, generic, &length) != 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int client = hold(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        // Each round holds two descriptors, the client end and the accepted end, and accepts
        // before the next connect, so the backlog never holds more than one.
        if (client < 0 || ::connect(client, generic, length) != 0
            || hold(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) < 0) {
            return;
        }
    }
    m_valid = true;
}

TestHeldConnections::~TestHeldConnections()
{
    for (const int fd : m_fds) {
        ::close(fd);
    }
}

bool TestHeldConnections::isValid() const
{
    return m_valid;
}

int TestHeldConnections::hold(int fd)
{
    if (fd >= 0) {
        m_fds.push_back(fd);
    }
    return fd;
}
