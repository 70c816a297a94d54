// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/host/kesWbaContextMenuParamsImpl.h"

#include "wba/Constants.h"
#include "webcontrol/HtmlElements.h"

kesWbaContextMenuParamsImpl::kesWbaContextMenuParamsImpl(DWORD menuId, IDispatch* element)
    : menuId(menuId)
    , element(element)
{
    // The reference is kept until the destructor. A null element makes GetTypeFlags answer NoLink
    // without any query.
    if (element) {
        element->AddRef();
    }
}

kesWbaContextMenuParamsImpl::~kesWbaContextMenuParamsImpl()
{
    if (element) {
        element->Release();
    }
}

std::int32_t kesWbaContextMenuParamsImpl::GetTypeFlags()
{
    // The control tells only text fields apart; links and selections are not reported.
    if (element && (offers(IID_IHTMLInputTextElement) || offers(IID_IHTMLTextAreaElement))) {
        return WBA::ContextMenuTypeFlags::Editable;
    }
    return WBA::ContextMenuTypeFlags::NoLink;
}

// Requires a non-null element, which GetTypeFlags checks before calling.
bool kesWbaContextMenuParamsImpl::offers(REFIID riid) const
{
    IUnknown* found = nullptr;
    // A successful query adds a reference, released at once because only the interface's presence
    // matters. A success with a null pointer counts as not offered.
    if (FAILED(element->QueryInterface(riid, reinterpret_cast<void**>(&found))) || !found) {
        return false;
    }
    found->Release();
    return true;
}
