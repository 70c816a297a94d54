// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/DocHostUiHandler.h"

/**
 * A document-host UI handler and command target that decides nothing: every method answers
 * E_NOTIMPL, so that the ActiveX host keeps its defaults. Subclasses decide what they need.
 */
class kesIDocHostUIHandlerDispatchImpl : public IDocHostUIHandlerDispatch, public IOleCommandTarget
{
public:
    // The IDispatch part of the handler. GetIDsOfNames and Invoke are the late-bound way in, by
    // name or DISPID, to the typed members declared below.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;

    // ShowContextMenu, ShowUI and TranslateAccelerator each take a last HRESULT* for the answer
    // meant for the control. That answer is separate from the HRESULT the call itself returns.
    HRESULT ShowContextMenu(
        DWORD menuId, DWORD x, DWORD y, IUnknown* commandTarget, IDispatch* element, HRESULT* result) override;
    HRESULT GetHostInfo(DWORD* flags, DWORD* doubleClick) override;
    HRESULT ShowUI(DWORD id, IUnknown* activeObject, IUnknown* commandTarget, IUnknown* frame, IUnknown* document,
        HRESULT* result) override;
    HRESULT HideUI() override;
    HRESULT UpdateUI() override;
    HRESULT EnableModeless(VARIANT_BOOL enable) override;
    HRESULT OnDocWindowActivate(VARIANT_BOOL activate) override;
    HRESULT OnFrameWindowActivate(VARIANT_BOOL activate) override;
    HRESULT ResizeBorder(
        LONG left, LONG top, LONG right, LONG bottom, IUnknown* window, VARIANT_BOOL frameWindow) override;
    HRESULT TranslateAccelerator(std::uintptr_t window, DWORD message, std::uintptr_t wParam, std::uintptr_t lParam,
        BSTR commandGroup, DWORD commandId, HRESULT* result) override;
    HRESULT GetOptionKeyPath(BSTR* key, DWORD reserved) override;
    // GetDropTarget and FilterDataObject take the object the control offers first and hand back
    // any replacement through their second argument.
    HRESULT GetDropTarget(IUnknown* dropTarget, IUnknown** replacement) override;
    HRESULT GetExternal(IDispatch** external) override;
    HRESULT TranslateUrl(DWORD translate, BSTR url, BSTR* translated) override;
    HRESULT FilterDataObject(IUnknown* dataObject, IUnknown** replacement) override;

    // The command-target half: QueryStatus fills the commands array of count entries for a command
    // group, and Exec runs one command of a group.
    HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) override;
    HRESULT Exec(const GUID* group, DWORD commandId, DWORD options, VARIANT* in, VARIANT* out) override;

protected:
    // The destructor is protected, so only a subclass can end an object of this type. Because it
    // is virtual, ending one through this type still runs the subclass destructor.
    virtual ~kesIDocHostUIHandlerDispatchImpl() = default;
};
