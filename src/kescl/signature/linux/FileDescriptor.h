// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** Owns one open file descriptor and closes it when it goes; -1 stands for none. */
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1);
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    /**
     * Opens a regular file for reading without opening anything else first: a FIFO, a device or
     * a link to one put at the path is found out before any read or open side effect. Invalid when
     * the path does not name a readable regular file, or holds a NUL.
     */
    static FileDescriptor openRegularFile(const QString& path);

    bool isValid() const;
    int get() const;
    /** Closes the descriptor held, if any, and holds fd instead. */
    void reset(int fd = -1);

private:
    int m_fd = -1;
};
