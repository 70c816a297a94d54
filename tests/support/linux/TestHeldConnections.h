// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <vector>

/**
 * Loopback TCP connections open at both ends, held by this process until it goes: the
 * connections of others on a busy machine.
 */
class TestHeldConnections
{
public:
    /** Opens count connections, raising this process's limit of open files as far as it may. */
    explicit TestHeldConnections(int count);
    ~TestHeldConnections();
    TestHeldConnections(const TestHeldConnections&) = delete;
    TestHeldConnections& operator=(const TestHeldConnections&) = delete;

    /** Whether all of them are open. */
    bool isValid() const;

private:
    int hold(int fd);

    std::vector<int> m_fds;
    bool m_valid = false;
};
