// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "webcontrol/IDispatch.h"

constexpr IID IID_IDocHostUIHandlerDispatch
    = {0x425B5AF0, 0x65F1, 0x11D1, {0x96, 0x11, 0x00, 0x00, 0xF8, 0x1E, 0x0D, 0x0D}};
constexpr IID IID_IOleCommandTarget = {0xB722BCCB, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};

/** The command that asks whether a script error may be passed over without a dialog. */
constexpr DWORD OLECMDID_SHOWSCRIPTERROR = 40;

/** One command and its state, as QueryStatus fills it. */
struct OLECMD
{
    ULONG cmdID;
    DWORD cmdf;
};

/** The text QueryStatus may give for a command. */
struct OLECMDTEXT
{
    DWORD cmdtextf;
    ULONG cwActual;
    ULONG cwBuf;
    OLECHAR rgwz[1];
};

/**
 * What a host of the WebBrowser control decides about its documents' user interface: context
 * menus, the page's external object, accelerators. E_NOTIMPL from any method keeps the default.
 */
struct IDocHostUIHandlerDispatch : IDispatch
{
    virtual HRESULT ShowContextMenu(
        DWORD menuId, DWORD x, DWORD y, IUnknown* commandTarget, IDispatch* element, HRESULT* result)
        = 0;
    virtual HRESULT GetHostInfo(DWORD* flags, DWORD* doubleClick) = 0;
    virtual HRESULT ShowUI(
        DWORD id, IUnknown* activeObject, IUnknown* commandTarget, IUnknown* frame, IUnknown* document, HRESULT* result)
        = 0;
    virtual HRESULT HideUI() = 0;
    virtual HRESULT UpdateUI() = 0;
    virtual HRESULT EnableModeless(VARIANT_BOOL enable) = 0;
    virtual HRESULT OnDocWindowActivate(VARIANT_BOOL activate) = 0;
    virtual HRESULT OnFrameWindowActivate(VARIANT_BOOL activate) = 0;
    virtual HRESULT ResizeBorder(
        LONG left, LONG top, LONG right, LONG bottom, IUnknown* window, VARIANT_BOOL frameWindow)
        = 0;
    virtual HRESULT TranslateAccelerator(std::uintptr_t window, DWORD message, std::uintptr_t wParam,
        std::uintptr_t lParam, BSTR commandGroup, DWORD commandId, HRESULT* result)
        = 0;
    virtual HRESULT GetOptionKeyPath(BSTR* key, DWORD reserved) = 0;
    virtual HRESULT GetDropTarget(IUnknown* dropTarget, IUnknown** replacement) = 0;
    /** The page's window.external object. */
    virtual HRESULT GetExternal(IDispatch** external) = 0;
    virtual HRESULT TranslateUrl(DWORD translate, BSTR url, BSTR* translated) = 0;
    virtual HRESULT FilterDataObject(IUnknown* dataObject, IUnknown** replacement) = 0;

protected:
    ~IDocHostUIHandlerDispatch() = default;
};

/** Commands sent to an object by id within a command group (null: the standard group). */
struct IOleCommandTarget : IUnknown
{
    virtual HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) = 0;
    virtual HRESULT Exec(const GUID* group, DWORD commandId, DWORD options, VARIANT* in, VARIANT* out) = 0;

protected:
    ~IOleCommandTarget() = default;
};
