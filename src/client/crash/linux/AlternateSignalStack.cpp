// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/crash/linux/AlternateSignalStack.h"

#include <cerrno>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
// Below the stack, so that a handler that runs out of it faults instead of writing over memory.
std::size_t guardSize()
{
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096u;
}

using StartRoutine = void* (*)(void*);
using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, StartRoutine, void*);

struct ThreadStart
{
    StartRoutine routine;
    void* argument;
};

pthread_once_t g_keyOnce = PTHREAD_ONCE_INIT;
pthread_key_t g_stackKey;
bool g_haveKey = false;

// Maps a guard page and the stack above it and makes that the thread's alternate stack; the
// mapping, or null when memory ran short. previous receives the stack that was there before.
void* installStack(stack_t& previous)
{
    const std::size_t guard = guardSize();
    void* mapping = mmap(
        nullptr, guard + AlternateSignalStack::kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        return nullptr;
    }
    stack_t stack = {};
    stack.ss_sp = static_cast<char*>(mapping) + guard;
    stack.ss_size = AlternateSignalStack::kSize;
    if (mprotect(mapping, guard, PROT_NONE) != 0 || sigaltstack(&stack, &previous) != 0) {
        munmap(mapping, guard + AlternateSignalStack::kSize);
        return nullptr;
    }
    return mapping;
}

// Puts previous back while the thread still runs on mapping's stack, then frees the mapping.
void removeStack(void* mapping, const stack_t& previous)
{
    const std::size_t guard = guardSize();
    stack_t current = {};
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == static_cast<char*>(mapping) + guard) {
        sigaltstack(&previous, nullptr);
    }
    munmap(mapping, guard + AlternateSignalStack::kSize);
}

void freeThreadStack(void* mapping)
{
    // A started thread had no alternate stack before its own.
    stack_t none = {};
    none.ss_flags = SS_DISABLE;
    removeStack(mapping, none);
}

void makeKey()
{
    // The key's destructor runs when the thread ends, however it ends.
    g_haveKey = pthread_key_create(&g_stackKey, &freeThreadStack) == 0;
}

void* startWithStack(void* start)
{
    const ThreadStart begin = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    if (g_haveKey) {
        // The key holds the mapping itself, no heap block: a thread still running at exit leaves
        // nothing that a leak check would take for lost.
        stack_t previous = {};
        void* mapping = installStack(previous);
        if (mapping && pthread_setspecific(g_stackKey, mapping) != 0) {
            removeStack(mapping, previous);
        }
    }
    return begin.routine(begin.argument);
}

CreateFunction nextCreate()
{
    // The C library's, or a sanitizer's that wraps it in turn.
    static const auto next = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
    return next;
}
} // namespace

AlternateSignalStack::AlternateSignalStack()
{
    m_mapping = installStack(m_previous);
}

AlternateSignalStack::~AlternateSignalStack()
{
    if (m_mapping) {
        removeStack(m_mapping, m_previous);
    }
}

bool AlternateSignalStack::isInstalled() const
{
    return m_mapping != nullptr;
}

// A new thread inherits no alternate signal stack, and most threads are started by libraries (Qt,
// GLib, D-Bus) that know nothing of one. Defined in the program, this pthread_create comes before
// the C library's for every caller in the process: each thread first installs a stack of its own.
extern "C" __attribute__((visibility("default"))) int pthread_create(
    pthread_t* thread, const pthread_attr_t* attributes, StartRoutine routine, void* argument) noexcept
{
    const CreateFunction create = nextCreate();
    if (!create) {
        return EAGAIN;
    }
    pthread_once(&g_keyOnce, &makeKey);
    auto* start = new (std::nothrow) ThreadStart {routine, argument};
    if (!start) {
        return create(thread, attributes, routine, argument);
    }
    const int result = create(thread, attributes, &startWithStack, start);
    if (result != 0) {
        delete start;
    }
    return result;
}
