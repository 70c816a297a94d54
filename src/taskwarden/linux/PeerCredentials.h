// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

/** Who is at the other end of a connected local socket, as the kernel recorded it at connect time. */
struct PeerCredentials
{
    /** The peer of the socket descriptor; valid is false when the kernel cannot tell. */
    static PeerCredentials of(qintptr socketDescriptor);

    bool valid = false;
    quint32 uid = 0;
    qint64 pid = 0;
};
