// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/host/kesIDocHostUIHandlerDispatchImpl.h"

HRESULT kesIDocHostUIHandlerDispatchImpl::GetTypeInfoCount(UINT* /*count*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::GetTypeInfo(UINT /*index*/, LCID /*locale*/, ITypeInfo** /*typeInfo*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::GetIDsOfNames(
    REFIID /*riid*/, OLECHAR** /*names*/, UINT /*count*/, LCID /*locale*/, DISPID* /*ids*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::Invoke(DISPID /*member*/, REFIID /*riid*/, LCID /*locale*/, WORD /*flags*/,
    DISPPARAMS* /*params*/, VARIANT* /*result*/, EXCEPINFO* /*exception*/, UINT* /*argumentError*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::ShowContextMenu(DWORD /*menuId*/, DWORD /*x*/, DWORD /*y*/,
    IUnknown* /*commandTarget*/, IDispatch* /*element*/, HRESULT* /*result*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::GetHostInfo(DWORD* /*flags*/, DWORD* /*doubleClick*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::ShowUI(DWORD /*id*/, IUnknown* /*activeObject*/, IUnknown* /*commandTarget*/,
    IUnknown* /*frame*/, IUnknown* /*document*/, HRESULT* /*result*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::HideUI()
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::UpdateUI()
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::EnableModeless(VARIANT_BOOL /*enable*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::OnDocWindowActivate(VARIANT_BOOL /*activate*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::OnFrameWindowActivate(VARIANT_BOOL /*activate*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::ResizeBorder(
    LONG /*left*/, LONG /*top*/, LONG /*right*/, LONG /*bottom*/, IUnknown* /*window*/, VARIANT_BOOL /*frameWindow*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::TranslateAccelerator(std::uintptr_t /*window*/, DWORD /*message*/,
    std::uintptr_t /*wParam*/, std::uintptr_t /*lParam*/, BSTR /*commandGroup*/, DWORD /*commandId*/,
    HRESULT* /*result*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::GetOptionKeyPath(BSTR* /*key*/, DWORD /*reserved*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::GetDropTarget(IUnknown* /*dropTarget*/, IUnknown** /*replacement*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::GetExternal(IDispatch** /*external*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::TranslateUrl(DWORD /*translate*/, BSTR /*url*/, BSTR* /*translated*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::FilterDataObject(IUnknown* /*dataObject*/, IUnknown** /*replacement*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::QueryStatus(
    const GUID* /*group*/, ULONG /*count*/, OLECMD* /*commands*/, OLECMDTEXT* /*text*/)
{
    return E_NOTIMPL;
}

HRESULT kesIDocHostUIHandlerDispatchImpl::Exec(
    const GUID* /*group*/, DWORD /*commandId*/, DWORD /*options*/, VARIANT* /*in*/, VARIANT* /*out*/)
{
    return E_NOTIMPL;
}
