// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/IDispatch.h"

/**
 * An Automation interface of an object that describes no types of its own: callers go by name or
 * through the vtable. Interface is IDispatch or an interface derived from it.
 */
template <typename Interface>
class DispatchWithoutTypes : public Interface
{
public:
    /** No type information: 0 and E_NOTIMPL. */
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (count) {
            *count = 0;
        }
        return E_NOTIMPL;
    }

    HRESULT GetTypeInfo(UINT /*index*/, LCID /*locale*/, ITypeInfo** typeInfo) override
    {
        if (typeInfo) {
            *typeInfo = nullptr;
        }
        return E_NOTIMPL;
    }

protected:
    ~DispatchWithoutTypes() = default;
};
