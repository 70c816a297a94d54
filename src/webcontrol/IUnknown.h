// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/ComTypes.h"

constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/** Root of every interface: reference counting and the question for another interface of the object. */
struct IUnknown
{
    /** Yields the object's interface riid with a new reference, or E_NOINTERFACE and null. */
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    /** Adds a reference; returns the new count. */
    virtual ULONG AddRef() = 0;
    /** Drops a reference; the object goes with the last one. */
    virtual ULONG Release() = 0;

protected:
    // Objects go through Release, never through delete on an interface pointer.
    ~IUnknown() = default;
};
