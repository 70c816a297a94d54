// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/ProgramDescriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
constexpr unsigned int kFirstAfterChannels = 3;

/** Marks every descriptor from the first on close-on-exec. */
bool closeAllAtExec()
{
    if (::close_range(kFirstAfterChannels, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
        return true;
    }
    // A kernel older than the flag: one by one, up to the most this process may have open.
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    for (rlim_t fd = kFirstAfterChannels; fd < limit.rlim_cur; ++fd) {
        const int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
        if (flags >= 0 && ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC) != 0) {
            return false;
        }
    }
    return true;
}
} // namespace

bool ProgramDescriptors::keepOnly(const std::vector<int>& kept)
{
    if (!closeAllAtExec()) {
        return false;
    }
    for (const int fd : kept) {
        if (::fcntl(fd, F_SETFD, 0) != 0) {
            return false;
        }
    }
    return true;
}
