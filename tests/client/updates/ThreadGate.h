// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <condition_variable>
#include <mutex>

/** A gate that threads wait at until another thread opens it, for good. */
class ThreadGate
{
public:
    void open();
    void wait();
    bool isOpen() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};
