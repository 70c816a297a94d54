// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cerrno>
#include <cstddef>

/**
 * Calls call again for as long as it fails (-1) because a signal interrupted it (EINTR), and
 * returns its last result, errno as it left it. Async-signal-safe when call is. Never for close:
 * Linux has released the descriptor even when close reports EINTR.
 */
template <typename Call>
auto retryOnInterrupt(Call call) -> decltype(call())
{
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

/**
 * Reads into data until size bytes have come, the end of the file, or an error; the count read.
 * Async-signal-safe.
 */
std::size_t readUpTo(int fd, char* data, std::size_t size);
/** Writes size bytes of data whole, however many writes it takes; false on an error. Async-signal-safe. */
bool writeAll(int fd, const char* data, std::size_t size);
/** Writes a NUL-terminated text whole, without its NUL. Async-signal-safe. */
bool writeAll(int fd, const char* text);

/**
 * Opens a plain file for reading without ever waiting on what the path holds: a FIFO or a device
 * put there (an administrator's mistake at a system database, say) is opened without blocking and
 * then refused. The descriptor (close-on-exec, non-blocking) or -1 with errno set, ENXIO for a
 * path that holds something other than a plain file.
 */
int openPlainFile(const char* path);
/**
 * Whether path holds a plain file that can be read, or nothing at all: what a reader that opens it
 * by name itself, as the C library's user and group databases do, may open without waiting.
 */
bool isPlainFileOrMissing(const char* path);
