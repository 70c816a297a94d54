// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/script/kesIeDispatchCalls.h"

#include <QString>

namespace
{
// The locale is used for name lookups only; invoke passes 0 to Invoke.
constexpr LCID kLocaleSystemDefault = 0x0800;

HRESULT idOfName(IDispatch* dispatch, const std::wstring& name, DISPID* id)
{
    // The UTF-16 units back the name that GetIDsOfNames reads, so units must live until that call
    // returns.
    std::u16string units = QString::fromStdWString(name).toStdU16String();
    OLECHAR* names[] = {units.data()};
    return dispatch->GetIDsOfNames(IID_NULL, names, 1, kLocaleSystemDefault, id);
}

/** Invoke with no exception details kept: they are dropped, but the texts must still be freed. */
HRESULT invoke(IDispatch* dispatch, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // Zeroed so that the texts Invoke leaves untouched stay null, which SysFreeString accepts.
    EXCEPINFO exception {};
    UINT argumentError = 0;
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, 0, flags, params, result, &exception, &argumentError);
    // Freed whether Invoke succeeded or failed.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}
} // namespace

namespace kesIeDispatchCalls
{

HRESULT callByName(
    IDispatch* dispatch, const std::wstring& name, const std::vector<VARIANT>& arguments, VARIANT* result)
{
    if (!dispatch) {
        return E_POINTER;
    }
    // An empty name keeps DISPID_VALUE, which calls the object's default member.
    DISPID id = DISPID_VALUE;
    if (!name.empty()) {
        const HRESULT hr = idOfName(dispatch, name, &id);
        if (FAILED(hr)) {
            return hr;
        }
    }
    // The callee only reads its arguments, so the reversed array borrows the caller's values.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    // There are no named arguments for a method call.
    DISPPARAMS params {reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return invoke(dispatch, id, DISPATCH_METHOD, &params, result);
}

HRESULT getPropertyByName(IDispatch* dispatch, const std::wstring& name, VARIANT* result)
{
    if (!dispatch) {
        return E_POINTER;
    }
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = idOfName(dispatch, name, &id);
    if (FAILED(hr)) {
        return hr;
    }
    DISPPARAMS params {nullptr, nullptr, 0, 0};
    return invoke(dispatch, id, DISPATCH_PROPERTYGET, &params, result);
}

HRESULT putPropertyByName(IDispatch* dispatch, const std::wstring& name, const VARIANT& value)
{
    if (!dispatch) {
        return E_POINTER;
    }
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = idOfName(dispatch, name, &id);
    if (FAILED(hr)) {
        return hr;
    }
    // A shallow copy lets the const value go into a non-const DISPPARAMS. It is not cleared, so
    // the caller still owns the value.
    VARIANT argument = value;
    // The one named argument, DISPID_PROPERTYPUT, marks the value as the one being assigned, as
    // Automation property puts require.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params {&argument, &named, 1, 1};
    // A put has no result, so none is asked for.
    return invoke(dispatch, id, DISPATCH_PROPERTYPUT, &params, nullptr);
}

} // namespace kesIeDispatchCalls
