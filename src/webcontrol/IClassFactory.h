// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/IUnknown.h"

constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/** Makes objects of one class, such as the protocol object of each request of a namespace. */
struct IClassFactory : IUnknown
{
    /** A new object, aggregated in outer when one is given, asked for riid. */
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    /** Keeps the factory's server loaded or lets it go. */
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};
