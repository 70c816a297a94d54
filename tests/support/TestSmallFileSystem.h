// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * A small file system of its own (tmpfs) mounted on a folder while it lives: a disk that fills.
 * Only the superuser may mount one.
 */
class TestSmallFileSystem
{
public:
    /** Makes the folder and mounts sizeKib KiB on it. */
    explicit TestSmallFileSystem(const QString& folder, int sizeKib = 1024);
    ~TestSmallFileSystem();
    TestSmallFileSystem(const TestSmallFileSystem&) = delete;
    TestSmallFileSystem& operator=(const TestSmallFileSystem&) = delete;

    bool isMounted() const;
    /** Fills what is left of it with one file of that name; false when the disk did not fill. */
    bool fill(const QString& fileName) const;

private:
    QString m_folder;
    bool m_mounted = false;
};
