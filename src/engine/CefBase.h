// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>

#include "engine/CefExport.h"

/**
 * Base of every engine object: an intrusive, thread-safe reference count. Engine objects are held
 * through CefRefPtr and deleted when the last reference goes.
 */
class CEF_EXPORT CefBase
{
public:
    CefBase();
    CefBase(const CefBase&) = delete;
    CefBase& operator=(const CefBase&) = delete;
    virtual ~CefBase();

    void AddRef() const;
    /** Drops one reference; true when that was the last one and the object is gone. */
    bool Release() const;
    bool HasOneRef() const;

private:
    mutable std::atomic<int> m_refCount {0};
};
