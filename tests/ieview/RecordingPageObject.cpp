// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/RecordingPageObject.h"

RecordingPageObject::~RecordingPageObject()
{
    // Each recorded argument is an owning copy made in Invoke, so it is cleared here together with
    // the stored result.
    for (Invocation& invocation : invocations) {
        for (VARIANT& value : invocation.arguments) {
            VariantClear(&value);
        }
    }
    VariantClear(&m_result);
}

IUnknown* RecordingPageObject::interfaceFor(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        return static_cast<IDispatch*>(this);
    }
    // Any extra interface a test lists is answered with the same IDispatch pointer, so the object
    // passes a query for that element kind.
    for (const IID& offered : interfaces) {
        if (riid == offered) {
            return static_cast<IDispatch*>(this);
        }
    }
    return nullptr;
}

// AddRef then Release leaves the count unchanged and returns it; with one reference held, AddRef
// makes 2 and Release answers 1.
ULONG RecordingPageObject::references()
{
    AddRef();
    return Release();
}

HRESULT RecordingPageObject::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

HRESULT RecordingPageObject::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT RecordingPageObject::GetIDsOfNames(REFIID, OLECHAR** names, UINT count, LCID locale, DISPID* ids)
{
    // Only single-name lookups are served; the lookup is recorded even when the name is unknown,
    // so tests can see failed lookups too.
    if (count != 1) {
        return E_INVALIDARG;
    }
    lookups.emplace_back(names[0]);
    lookupLocales.push_back(locale);
    const auto found = this->ids.find(names[0]);
    if (found == this->ids.end()) {
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    ids[0] = found->second;
    return S_OK;
}

HRESULT RecordingPageObject::Invoke(
    DISPID member, REFIID, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*)
{
    Invocation invocation {member, locale, flags, {}, {}};
    // Arguments keep the DISPPARAMS order, in which index 0 holds the last argument the script
    // passed.
    for (UINT i = 0; i < params->cArgs; ++i) {
        VARIANT copy;
        VariantInit(&copy);
        VariantCopy(&copy, &params->rgvarg[i]);
        invocation.arguments.push_back(copy);
    }
    for (UINT i = 0; i < params->cNamedArgs; ++i) {
        invocation.namedArguments.push_back(params->rgdispidNamedArgs[i]);
    }
    // The invocation is recorded before the status is checked, so failing calls appear in
    // invocations as well.
    invocations.push_back(invocation);
    if (FAILED(status)) {
        return status;
    }
    // The stored result is handed out only on success and only when the caller gave a place for
    // it.
    if (result) {
        VariantCopy(result, &m_result);
    }
    return status;
}

void RecordingPageObject::setResult(const VARIANT& value)
{
    VariantCopy(&m_result, &value);
}
