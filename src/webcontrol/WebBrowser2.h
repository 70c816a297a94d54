// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/IDispatch.h"

// The WebBrowser control: its class, its interface and the events it fires to its sinks.

constexpr CLSID CLSID_WebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
constexpr IID IID_IWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
constexpr IID DIID_DWebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

// Event ids of DWebBrowserEvents2; arguments reach the sink's Invoke in reverse order.
constexpr DISPID DISPID_COMMANDSTATECHANGE = 105; // (long command, VARIANT_BOOL enable)
constexpr DISPID DISPID_TITLECHANGE = 113; // (BSTR text)
constexpr DISPID DISPID_BEFORENAVIGATE2 = 250; // (dispatch, url, flags, target, postData, headers, cancel out)
constexpr DISPID DISPID_NAVIGATECOMPLETE2 = 252; // (dispatch, url)
constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259; // (dispatch, url)
constexpr DISPID DISPID_WINDOWCLOSING = 263; // (VARIANT_BOOL isChild, VARIANT_BOOL* cancel)
constexpr DISPID DISPID_NAVIGATEERROR = 271; // (dispatch, url, target, status, cancel out)
constexpr DISPID DISPID_NEWWINDOW3 = 273; // (IDispatch** out, cancel out, flags, contextUrl, url)
constexpr DISPID DISPID_WINDOWSTATECHANGED = 283; // (flags, valid flags)

constexpr LONG CSC_NAVIGATEFORWARD = 1;
constexpr LONG CSC_NAVIGATEBACK = 2;

constexpr DWORD OLECMDID_STOP = 23;
constexpr DWORD OLECMDID_CLOSE = 45;
constexpr DWORD OLECMDEXECOPT_DONTPROMPTUSER = 2;

constexpr HRESULT INET_E_CANNOT_CONNECT = static_cast<HRESULT>(0x800C0004u);
constexpr HRESULT INET_E_DOWNLOAD_FAILURE = static_cast<HRESULT>(0x800C0008u);

/** The browser a host drives: navigation, its document, its state and its dialogs. */
struct IWebBrowser2 : IDispatch
{
    virtual HRESULT GoBack() = 0;
    virtual HRESULT GoForward() = 0;
    virtual HRESULT Refresh() = 0;
    virtual HRESULT Stop() = 0;
    /** The document shown (an HTML document), or null and S_FALSE before the first one. */
    virtual HRESULT get_Document(IDispatch** document) = 0;
    virtual HRESULT get_LocationURL(BSTR* url) = 0;
    virtual HRESULT get_Busy(VARIANT_BOOL* busy) = 0;
    /**
     * Navigates to url (VT_BSTR). postData (VT_ARRAY | VT_UI1) makes it a POST; headers (VT_BSTR)
     * are lines "Name: value" separated by CR LF. flags and target are not used.
     */
    virtual HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers) = 0;
    /** Runs a command (OLECMDID_STOP, OLECMDID_CLOSE). */
    virtual HRESULT ExecWB(DWORD command, DWORD option, VARIANT* in, VARIANT* out) = 0;
    virtual HRESULT get_Visible(VARIANT_BOOL* visible) = 0;
    virtual HRESULT put_Visible(VARIANT_BOOL visible) = 0;
    virtual HRESULT get_Silent(VARIANT_BOOL* silent) = 0;
    /** While silent, the control shows no dialog of its own (script errors). */
    virtual HRESULT put_Silent(VARIANT_BOOL silent) = 0;

protected:
    ~IWebBrowser2() = default;
};
