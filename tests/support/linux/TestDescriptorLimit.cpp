// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/linux/TestDescriptorLimit.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

TestDescriptorLimit::TestDescriptorLimit(int spare)
{
    struct rlimit limit = {};
    // Opening /dev/null gives the lowest free descriptor number; with lowest 7 and spare 3 the
    // soft limit becomes 10, leaving 7, 8 and 9 free.
    const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowest < 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    ::close(lowest);
    m_original = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(lowest + spare);
    m_valid = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

TestDescriptorLimit::~TestDescriptorLimit()
{
    struct rlimit limit = {};
    if (m_valid && ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        // Only the soft limit is put back; the hard limit stays as just read.
        limit.rlim_cur = static_cast<rlim_t>(m_original);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool TestDescriptorLimit::isValid() const
{
    return m_valid;
}
