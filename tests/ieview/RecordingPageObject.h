// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>
#include <string>
#include <vector>

#include "webcontrol/ComObject.h"
#include "webcontrol/IDispatch.h"

/**
 * A page's script object as a script engine would serve it over IDispatch: it knows the names a
 * test gives it, records each lookup and Invoke exactly as it arrived, and answers with the
 * status and result the test set. It also stands in for a page element of a given kind.
 */
class RecordingPageObject : public ComObject<RecordingPageObject, IDispatch>
{
public:
    struct Invocation
    {
        DISPID member;
        LCID locale;
        WORD flags;
        std::vector<VARIANT> arguments; // owning copies, in the parameters' array order
        std::vector<DISPID> namedArguments;
    };

    ~RecordingPageObject() override;
    IUnknown* interfaceFor(REFIID riid);
    /** The references held now, for tests that check none is kept. */
    ULONG references();

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;

    /** Sets the result that Invoke hands out (copied for each call). */
    void setResult(const VARIANT& value);

    /** Further interfaces the object answers, as a page element of some kind would. */
    std::vector<IID> interfaces;
    std::map<std::u16string, DISPID> ids;
    HRESULT status = S_OK;
    std::vector<std::u16string> lookups;
    std::vector<LCID> lookupLocales;
    std::vector<Invocation> invocations;

private:
    VARIANT m_result {};
};
