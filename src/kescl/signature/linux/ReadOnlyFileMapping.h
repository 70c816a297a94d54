// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>

/**
 * The whole of an open regular file mapped read-only into memory, so that a large installer is
 * checked without being read into a buffer. Empty when the descriptor is not a non-empty regular
 * file or cannot be mapped.
 */
class ReadOnlyFileMapping
{
public:
    explicit ReadOnlyFileMapping(int fd);
    ~ReadOnlyFileMapping();
    ReadOnlyFileMapping(const ReadOnlyFileMapping&) = delete;
    ReadOnlyFileMapping& operator=(const ReadOnlyFileMapping&) = delete;

    bool isValid() const;
    const unsigned char* data() const;
    std::size_t size() const;

private:
    void* m_address = nullptr;
    std::size_t m_size = 0;
};
