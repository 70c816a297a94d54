// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <csignal>
#include <cstddef>

/**
 * An alternate signal stack for the calling thread, so that a thread whose own stack overflowed
 * still has room to run the crash handler. Installed by the constructor; the destructor, on the
 * same thread, puts back the stack that was there before and frees this one.
 *
 * The crash catcher gives one to the thread that installs it; every thread started later gets
 * one of its own before it runs any code, whoever starts it (see AlternateSignalStack.cpp).
 */
class AlternateSignalStack
{
public:
    static constexpr std::size_t kSize = 256u << 10;

    AlternateSignalStack();
    ~AlternateSignalStack();
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

    /** Whether the stack is in place; not when memory ran short. */
    bool isInstalled() const;

private:
    void* m_mapping = nullptr;
    stack_t m_previous = {};
};
