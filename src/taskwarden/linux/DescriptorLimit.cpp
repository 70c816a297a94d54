// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/DescriptorLimit.h"

#include <limits>
#include <sys/resource.h>

namespace
{
/** What a limit of "unlimited" counts as: more than any connection bound needs. */
constexpr qint64 kUnlimited = std::numeric_limits<int>::max();

qint64 asCount(rlim_t value)
{
    return value == RLIM_INFINITY || value > static_cast<rlim_t>(kUnlimited) ? kUnlimited : static_cast<qint64>(value);
}
} // namespace

qint64 DescriptorLimit::raiseToHard()
{
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    if (limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    return current();
}

qint64 DescriptorLimit::current()
{
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    return asCount(limit.rlim_cur);
}
