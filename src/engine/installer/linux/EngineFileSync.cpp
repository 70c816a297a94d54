// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/installer/linux/EngineFileSync.h"

#include <fcntl.h>
#include <unistd.h>

bool syncEngineFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string engineInstallerSelfPath()
{
    // The running file itself, even when it was started through a link or a relative path.
    return "/proc/self/exe";
}
