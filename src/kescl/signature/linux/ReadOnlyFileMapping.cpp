// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/linux/ReadOnlyFileMapping.h"

#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>

#include "kescl/signature/linux/ResourceShortage.h"

ReadOnlyFileMapping::ReadOnlyFileMapping(int fd)
{
    struct stat info = {};
    // Nothing is mapped for a bad descriptor, a failed fstat, anything but a regular file, or an
    // empty file, since mmap refuses a length of zero; m_address then stays null and isValid is
    // false.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        return;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // The size is taken once from fstat, and the whole file from offset 0 is mapped; PROT_READ
    // with MAP_PRIVATE lets nothing be written back to the file.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED) {
        // An mmap refused for want of memory (ENOMEM) is noted, so the check is not made rather
        // than failed.
        ResourceShortage::note(errno);
        return;
    }
    m_address = address;
    m_size = size;
}

ReadOnlyFileMapping::~ReadOnlyFileMapping()
{
    // Unmaps exactly what the constructor mapped, with its m_size.
    if (m_address) {
        ::munmap(m_address, m_size);
    }
}

bool ReadOnlyFileMapping::isValid() const
{
    return m_address != nullptr;
}

const unsigned char* ReadOnlyFileMapping::data() const
{
    return static_cast<const unsigned char*>(m_address);
}

std::size_t ReadOnlyFileMapping::size() const
{
    return m_size;
}
