// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/instance/kesWinNamedMutex.h"

#include "platform/AbstractNamedMutex.h"

kesWinNamedMutex::kesWinNamedMutex(const QString& name)
    : m_name(name)
{
}

kesWinNamedMutex::~kesWinNamedMutex() = default;

void kesWinNamedMutex::create()
{
    // An empty name means no mutex. Since close clears the name, create does nothing after close
    // until rename gives a name again.
    if (m_handle || m_name.isEmpty()) {
        return;
    }
    m_handle = AbstractNamedMutex::create(m_name);
}

void kesWinNamedMutex::close()
{
    m_handle.reset();
    m_name.clear();
}

void kesWinNamedMutex::rename(const QString& name)
{
    // Without a handle only the name changes; the mutex is not made here.
    m_name = name;
    if (m_handle) {
        // The handle must be dropped first, because create returns early while one exists.
        m_handle.reset();
        create();
    }
}

QString kesWinNamedMutex::name() const
{
    return m_name;
}

bool kesWinNamedMutex::isCreated() const
{
    return m_handle != nullptr;
}

bool kesWinNamedMutex::isOwner() const
{
    // Without a handle the answer is false.
    return m_handle && m_handle->isOwner();
}
