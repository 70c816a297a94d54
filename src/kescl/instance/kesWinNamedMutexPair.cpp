// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/instance/kesWinNamedMutexPair.h"

#include "kescl/instance/kesUserObjectNames.h"

// The local mutex keeps the name as given. The global one gets the name with the Global prefix and
// the user's identifier.
kesWinNamedMutexPair::kesWinNamedMutexPair(const QString& name)
    : m_local(name)
    , m_global(globalUserScopedObjectName(name))
{
}

void kesWinNamedMutexPair::create()
{
    // Each mutex is made on its own, so one that cannot be made leaves the other in place.
    m_local.create();
    m_global.create();
}

void kesWinNamedMutexPair::close()
{
    // Both names are cleared, so create does nothing after close.
    m_local.close();
    m_global.close();
}

const kesWinNamedMutex& kesWinNamedMutexPair::local() const
{
    return m_local;
}

const kesWinNamedMutex& kesWinNamedMutexPair::global() const
{
    return m_global;
}
