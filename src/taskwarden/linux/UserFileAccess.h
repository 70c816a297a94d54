// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>

#include <QString>

#include "kescl/signature/linux/FileDescriptor.h"

/**
 * Opens a file that a user named with that user's rights instead of the service's, so that
 * nothing the service does or answers with depends on a file the user could not read itself.
 * Only the calling thread takes on the user's file-system identity, without any capability the
 * service holds, and only while it opens. No path is followed through a magic link of /proc (a
 * descriptor, a working folder): /proc/self, /proc/thread-self, /dev/fd and /dev/std* would be the
 * service's own, and through another process's the path stands for what its owner reached. Such a
 * path, and a file of /proc itself, opens nothing.
 */
class UserFileAccess
{
public:
    /**
     * The regular file at path, opened for reading as uid would open it (the user's groups as the
     * user database gives them; only its id and no group when it has no entry there); invalid when
     * the user may not, or when the process cannot take on the user's rights.
     */
    static FileDescriptor openRegularFile(const QString& path, quint32 uid);
    /** The folder at path, following links, opened as uid would open it; invalid when the user may not. */
    static FileDescriptor openFolder(const QString& path, quint32 uid);

private:
    /** What open returns, called with uid's rights alone on this thread. */
    static FileDescriptor openAs(quint32 uid, const std::function<FileDescriptor()>& open);
};
