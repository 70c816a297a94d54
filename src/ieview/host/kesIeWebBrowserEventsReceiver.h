// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "webcontrol/DispatchWithoutTypes.h"
#include "webcontrol/WebBrowser2.h"

/**
 * The sink of one control's DWebBrowserEvents2: each event's DISPID goes to its virtual handler
 * with the event's arguments, and the back and forward command states are kept. Its life is its
 * owner's (the browser host); the control's references do not count. Host's thread.
 */
class kesIeWebBrowserEventsReceiver : public DispatchWithoutTypes<IDispatch>
{
public:
    virtual ~kesIeWebBrowserEventsReceiver();

    virtual HRESULT BeforeNavigate2(IDispatch* dispatch, VARIANT* url, VARIANT* flags, VARIANT* targetFrame,
        VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel);
    virtual HRESULT NavigateComplete2(IDispatch* dispatch, VARIANT* url);
    virtual HRESULT NavigateError(
        IDispatch* dispatch, VARIANT* url, VARIANT* targetFrame, VARIANT* statusCode, VARIANT_BOOL* cancel);
    virtual HRESULT CommandStateChange(LONG command, VARIANT_BOOL enable);
    virtual HRESULT DocumentComplete(IDispatch* dispatch, VARIANT* url);
    virtual HRESULT NewWindow3(IDispatch** dispatch, VARIANT_BOOL* cancel, DWORD flags, BSTR contextUrl, BSTR url);
    virtual HRESULT WindowClosing(VARIANT_BOOL isChild, VARIANT_BOOL* cancel);
    virtual HRESULT WindowStateChanged(DWORD flags, DWORD validFlags);

    bool canGoBack() const;
    bool canGoForward() const;

    /** Connects to the control's events; false when it offers none. */
    bool connectTo(IUnknown* control);
    /** Ends the connection, if there is one. */
    void disconnect();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;

protected:
    kesIeWebBrowserEventsReceiver() = default;
    /** Keeps the owner alive while an event runs, since a handler may drop the last reference. */
    virtual std::shared_ptr<void> holdDuringEvent();

private:
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    IUnknown* m_connectionPoint = nullptr;
    DWORD m_cookie = 0;
};
