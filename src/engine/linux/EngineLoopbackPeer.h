// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

class QTcpSocket;

/** Who is at the other end of a loopback TCP connection, as the kernel's socket diagnostics say. */
class EngineLoopbackPeer
{
public:
    /** Whether the connection's other end is a socket of this process's own user. */
    static bool isOwnUser(const QTcpSocket& connection);
};
