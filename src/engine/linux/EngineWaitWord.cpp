// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/linux/EngineWaitWord.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
    "the kernel sleeps on a plain int");

namespace
{

int* addressOf(std::atomic<int>& word)
{
    return reinterpret_cast<int*>(&word);
}

} // namespace

void EngineWaitWord::waitWhile(std::atomic<int>& word, int expected)
{
    // The kernel compares the word itself: a change just before the call makes it return at once.
    syscall(SYS_futex, addressOf(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void EngineWaitWord::wakeAll(std::atomic<int>& word)
{
    syscall(SYS_futex, addressOf(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}
