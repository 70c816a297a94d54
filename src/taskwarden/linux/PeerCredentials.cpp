// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/PeerCredentials.h"

#include <sys/socket.h>

// The getsockopt call is made only for a non-negative descriptor. valid is set only when the call
// succeeds and fills the whole ucred; otherwise uid and pid stay 0.
PeerCredentials PeerCredentials::of(qintptr socketDescriptor)
{
    PeerCredentials peer;
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (socketDescriptor >= 0
        && ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
        && size == sizeof credentials) {
        peer.valid = true;
        peer.uid = credentials.uid;
        peer.pid = credentials.pid;
    }
    return peer;
}
