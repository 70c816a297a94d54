// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefBase.h"

CefBase::CefBase() = default;

CefBase::~CefBase() = default;

void CefBase::AddRef() const
{
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

bool CefBase::Release() const
{
    // fetch_sub returns the count before the decrement, so 1 means this call dropped the last
    // reference; acq_rel makes earlier writes by other holders visible before the delete.
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
        return true;
    }
    return false;
}

bool CefBase::HasOneRef() const
{
    return m_refCount.load(std::memory_order_acquire) == 1;
}
