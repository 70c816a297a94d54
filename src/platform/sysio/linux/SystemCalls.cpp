// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/sysio/linux/SystemCalls.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::size_t readUpTo(int fd, char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // A signal arriving mid-read restarts the call, and each pass asks only for what is still
        // missing, starting at data + done.
        const ssize_t got = retryOnInterrupt([&] { return ::read(fd, data + done, size - done); });
        // Zero is the end of the file and a negative result an error; either way the bytes read so
        // far are kept and returned.
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = retryOnInterrupt([&] { return ::write(fd, data, size); });
        // A write that reports zero bytes also counts as failure, so the loop cannot spin without
        // making progress.
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeAll(int fd, const char* text)
{
    return writeAll(fd, text, std::strlen(text));
}

int openPlainFile(const char* path)
{
    // With O_NONBLOCK, a FIFO with no writer does not hold up the open.
    const int fd = retryOnInterrupt([&] { return ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0) {
        return -1;
    }
    struct stat info = {};
    // The check runs on the descriptor already opened, so it judges the very object that would be
    // read. The path is not looked up a second time.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    return fd;
}

bool isPlainFileOrMissing(const char* path)
{
    const int fd = openPlainFile(path);
    if (fd < 0) {
        // Only a path that names nothing passes. Any other failure, including ENXIO for a
        // non-plain file, gives false.
        return errno == ENOENT;
    }
    ::close(fd);
    return true;
}
