// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/script/kesIDispatchObject.h"

#include "ieview/script/kesIeJsConversions.h"

HRESULT kesIDispatchObject::GetTypeInfoCount(UINT* /*count*/)
{
    // With no type information, callers can reach members only by resolving names through
    // GetIDsOfNames.
    return E_NOTIMPL;
}

HRESULT kesIDispatchObject::GetTypeInfo(UINT /*index*/, LCID /*locale*/, ITypeInfo** /*typeInfo*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDispatchObject::GetIDsOfNames(REFIID /*riid*/, OLECHAR** names, UINT count, LCID /*locale*/, DISPID* ids)
{
    // Only a single name is resolved. A request that also asks for the ids of named arguments is
    // refused.
    if (count != 1) {
        return E_INVALIDARG;
    }
    if (!names || !ids) {
        return E_POINTER;
    }
    // ids[0] is written even for an unknown name, so the caller sees DISPID_UNKNOWN there as well
    // as the error.
    const DISPID id = dispIdOfName(kesIeJsConversions::wideFromOleText(names[0]));
    ids[0] = id;
    return id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT kesIDispatchObject::Invoke(DISPID member, REFIID /*riid*/, LCID /*locale*/, WORD flags, DISPPARAMS* params,
    VARIANT* result, EXCEPINFO* /*exception*/, UINT* /*argumentError*/)
{
    // A null params or a null argument array counts as a call with no arguments.
    const UINT count = params && params->rgvarg ? params->cArgs : 0;
    // The method flag is tested first, so a call flagged both as a method and as a property get is
    // handled as a method call.
    if (flags & DISPATCH_METHOD) {
        // The parameters' array holds the last argument first.
        std::vector<VARIANT*> arguments;
        arguments.reserve(count);
        // Example: for a script call f(a, b), rgvarg holds {b, a}. The loop starts at i = 2 and
        // yields a, then b.
        for (UINT i = count; i > 0; --i) {
            arguments.push_back(&params->rgvarg[i - 1]);
        }
        return invokeMethod(member, arguments, result);
    }
    if (flags & DISPATCH_PROPERTYGET) {
        return getProperty(member, result);
    }
    // A put by reference reaches E_NOTIMPL.
    if ((flags & DISPATCH_PROPERTYPUT) && !(flags & DISPATCH_PROPERTYPUTREF)) {
        // The value is taken from rgvarg[0]; the named argument that marks it is not checked.
        return count == 1 ? putProperty(member, &params->rgvarg[0]) : E_INVALIDARG;
    }
    return E_NOTIMPL;
}
