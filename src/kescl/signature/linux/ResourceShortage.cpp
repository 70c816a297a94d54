// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/linux/ResourceShortage.h"

#include <cerrno>
#include <fcntl.h>
#include <openssl/err.h>
#include <unistd.h>

namespace
{
// One flag per thread, so checks on different threads never see each other's shortages; each Scope
// clears it when it begins and when it ends.
thread_local bool t_seen = false;
} // namespace

ResourceShortage::Scope::Scope()
{
    t_seen = false;
}

ResourceShortage::Scope::~Scope()
{
    t_seen = false;
}

bool ResourceShortage::note(int error)
{
    // EMFILE and ENFILE tell of no descriptor left, ENOMEM and ENOBUFS of no memory; any other
    // error, such as ENOENT, returns false.
    const bool shortage = error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS;
    // Once set, the flag stays set until the scope ends, whatever errors are noted later.
    t_seen = t_seen || shortage;
    return shortage;
}

void ResourceShortage::takeOpenSslErrors()
{
    while (const unsigned long error = ERR_get_error()) {
        // A system library error carries its errno as the reason, so it goes through note; a
        // malloc failure from any other library counts as ENOMEM.
        if (ERR_GET_LIB(error) == ERR_LIB_SYS) {
            note(ERR_GET_REASON(error));
        } else if (ERR_GET_REASON(error) == ERR_R_MALLOC_FAILURE) {
            note(ENOMEM);
        }
    }
}

void ResourceShortage::noteWhenNoDescriptor()
{
    // A test open whose descriptor is closed at once: it fails with EMFILE or ENFILE only when no
    // descriptor is left.
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        note(errno);
        return;
    }
    ::close(fd);
}

bool ResourceShortage::seen()
{
    return t_seen;
}
