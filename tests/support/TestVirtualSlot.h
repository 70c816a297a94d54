// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <cstring>

#include <QtGlobal>

/**
 * The vtable slot a pointer to a virtual member function stands for, in the Itanium C++ ABI that
 * the program and its plug-ins share: the pointer holds 1 plus the slot's byte offset. -1 for a
 * function that is not virtual.
 */
template <typename F>
qint64 slotOf(F function)
{
    static_assert(sizeof(F) == 2 * sizeof(void*), "a pointer to a member function is two words");
    std::uintptr_t words[2];
    std::memcpy(words, &function, sizeof(words));
    if ((words[0] & 1u) == 0) {
        return -1;
    }
    return static_cast<qint64>((words[0] - 1) / sizeof(void*));
}
