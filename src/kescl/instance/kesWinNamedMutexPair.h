// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

#include "kescl/instance/kesWinNamedMutex.h"

/**
 * The two mutexes that mark a running program: one in the user's session under the name, one
 * machine-wide under the name scoped to the user. Main thread.
 */
class kesWinNamedMutexPair
{
public:
    explicit kesWinNamedMutexPair(const QString& name);

    /** Creates both; either may end up absent. */
    void create();
    void close();

    const kesWinNamedMutex& local() const;
    const kesWinNamedMutex& global() const;

private:
    kesWinNamedMutex m_local;
    kesWinNamedMutex m_global;
};
