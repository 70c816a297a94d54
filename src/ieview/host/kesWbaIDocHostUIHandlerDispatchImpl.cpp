// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/host/kesWbaIDocHostUIHandlerDispatchImpl.h"

#include "ieview/host/kesWbaContextMenuParamsImpl.h"
#include "wba/Browser.h"
#include "wba/Client.h"
#include "wba/ContextMenuHandler.h"

kesWbaIDocHostUIHandlerDispatchImpl::kesWbaIDocHostUIHandlerDispatchImpl(
    std::shared_ptr<WBA::Client> client, IDispatch* external)
    : external(external)
    , client(std::move(client))
{
    // Held until setExternal replaces it or the destructor releases it.
    if (external) {
        external->AddRef();
    }
}

kesWbaIDocHostUIHandlerDispatchImpl::~kesWbaIDocHostUIHandlerDispatchImpl()
{
    if (external) {
        external->Release();
    }
}

// IUnknown maps to the IDocHostUIHandlerDispatch base, so every query for it returns one pointer,
// as COM identity needs. Other interfaces give null.
IUnknown* kesWbaIDocHostUIHandlerDispatchImpl::interfaceFor(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IDocHostUIHandlerDispatch) {
        return static_cast<IDocHostUIHandlerDispatch*>(this);
    }
    if (riid == IID_IOleCommandTarget) {
        return static_cast<IOleCommandTarget*>(this);
    }
    return nullptr;
}

void kesWbaIDocHostUIHandlerDispatchImpl::setBrowser(const std::weak_ptr<WBA::Browser>& newBrowser)
{
    // Weak, so this handler never keeps the browser alive; once the browser is gone, context menus
    // fall back to the default.
    browser = newBrowser;
}

void kesWbaIDocHostUIHandlerDispatchImpl::setExternal(IDispatch* newExternal)
{
    // The new object is referenced before the old one is released, so passing the current object
    // again cannot free it midway.
    if (newExternal) {
        newExternal->AddRef();
    }
    if (external) {
        external->Release();
    }
    external = newExternal;
}

HRESULT kesWbaIDocHostUIHandlerDispatchImpl::ShowContextMenu(
    DWORD menuId, DWORD /*x*/, DWORD /*y*/, IUnknown* /*commandTarget*/, IDispatch* element, HRESULT* result)
{
    WBA::ContextMenuHandler* handler = client ? client->GetContextMenuHandler() : nullptr;
    // Without a browser the handler cannot be asked; the ActiveX host's default then stands,
    // as it does for a host that has no handler.
    const std::shared_ptr<WBA::Browser> target = browser.lock();
    if (!handler || !target) {
        return E_NOTIMPL;
    }
    // Lives on the stack for this call only, with its own reference to element.
    kesWbaContextMenuParamsImpl params(menuId, element);
    const bool showDefault = handler->OnBeforeContextMenu(target, target->GetMainFrame(), &params);
    // A handler asking for the default menu yields S_FALSE, otherwise S_OK; the method itself
    // succeeds either way.
    if (result) {
        *result = showDefault ? S_FALSE : S_OK;
    }
    return S_OK;
}

HRESULT kesWbaIDocHostUIHandlerDispatchImpl::GetExternal(IDispatch** result)
{
    if (!result) {
        return E_POINTER;
    }
    if (!external) {
        *result = nullptr;
        // S_FALSE with a null object means there is no external object; otherwise the query adds
        // the reference the caller then owns.
        return S_FALSE;
    }
    return external->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result));
}

HRESULT kesWbaIDocHostUIHandlerDispatchImpl::Exec(
    const GUID* /*group*/, DWORD commandId, DWORD /*options*/, VARIANT* /*in*/, VARIANT* out)
{
    // Every other command is left to the control.
    if (commandId != OLECMDID_SHOWSCRIPTERROR) {
        return E_NOTIMPL;
    }
    // True tells the control to go on running the page's scripts without showing the error.
    if (out) {
        // Clearing first frees whatever the caller left in out before it is overwritten.
        VariantClear(out);
        out->vt = VT_BOOL;
        out->boolVal = VARIANT_TRUE;
    }
    return S_OK;
}
