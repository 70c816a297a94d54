// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <vector>

#include "webcontrol/IDispatch.h"

/**
 * IDispatch answered by name-to-id lookup, calls, property reads and property writes that a
 * subclass provides; the subclass adds the reference counting (ComObject). No type information.
 */
class kesIDispatchObject : public IDispatch
{
public:
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;

protected:
    virtual ~kesIDispatchObject() = default;
    /** The id of a member name, DISPID_UNKNOWN (-1) for a name the object does not have. */
    virtual DISPID dispIdOfName(const std::wstring& name) = 0;
    /** Calls member with arguments in the script's order; result may be null. */
    virtual HRESULT invokeMethod(DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result) = 0;
    /** Reads member into result, which may be null. */
    virtual HRESULT getProperty(DISPID member, VARIANT* result) = 0;
    /** Writes value to member. */
    virtual HRESULT putProperty(DISPID member, VARIANT* value) = 0;
};
