// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/host/kesIeWebBrowserEventsReceiver.h"

#include "webcontrol/ConnectionPoints.h"

namespace
{
/** The argument the event gave at position index (first argument 0), or null. */
VARIANT* argumentAt(DISPPARAMS* params, UINT index)
{
    // A null params or an index past the last argument both give null, so callers never read
    // outside rgvarg.
    if (!params || index >= params->cArgs) {
        return nullptr;
    }
    // DISPPARAMS keeps its arguments last-first. With cArgs 7, index 0 reads rgvarg[6] and index 6
    // reads rgvarg[0].
    return &params->rgvarg[params->cArgs - 1 - index];
}

/** The VARIANT an argument passed by reference points to, else the argument itself. */
VARIANT* variantOf(DISPPARAMS* params, UINT index)
{
    VARIANT* argument = argumentAt(params, index);
    // Only a VT_BYREF|VT_VARIANT wrapper is unwrapped, and only one level deep. Any other type, by
    // reference or not, comes back as it is.
    if (argument && argument->vt == (VT_BYREF | VT_VARIANT)) {
        return argument->pvarVal;
    }
    return argument;
}

// The IDispatch an argument holds after unwrapping. It is null when the argument is absent or of
// another type.
IDispatch* dispatchOf(DISPPARAMS* params, UINT index)
{
    VARIANT* argument = variantOf(params, index);
    return argument && argument->vt == VT_DISPATCH ? argument->pdispVal : nullptr;
}

// Out-flags such as cancel arrive directly as VT_BYREF|VT_BOOL, so argumentAt is used here, not
// variantOf. Any other shape gives null.
VARIANT_BOOL* boolOutOf(DISPPARAMS* params, UINT index)
{
    VARIANT* argument = argumentAt(params, index);
    return argument && argument->vt == (VT_BYREF | VT_BOOL) ? argument->pboolVal : nullptr;
}

LONG longOf(DISPPARAMS* params, UINT index)
{
    VARIANT* argument = variantOf(params, index);
    if (!argument) {
        return 0;
    }
    // VT_BOOL is read from boolVal, so true becomes -1. Every other type is read through lVal, and
    // an absent argument gives 0.
    return argument->vt == VT_BOOL ? argument->boolVal : argument->lVal;
}

// A BSTR argument after unwrapping, or null when it is absent or of another type.
BSTR bstrOf(DISPPARAMS* params, UINT index)
{
    VARIANT* argument = variantOf(params, index);
    return argument && argument->vt == VT_BSTR ? argument->bstrVal : nullptr;
}

// Out-arguments the control may leave out are still written somewhere.
VARIANT_BOOL g_ignoredCancel = VARIANT_FALSE;
} // namespace

kesIeWebBrowserEventsReceiver::~kesIeWebBrowserEventsReceiver()
{
    // Ends the event connection so the control stops calling into this object.
    disconnect();
}

// The default handlers leave the control's behaviour unchanged. Each cancel is set to false and
// the other arguments are not looked at.
HRESULT kesIeWebBrowserEventsReceiver::BeforeNavigate2(IDispatch* /*dispatch*/, VARIANT* /*url*/, VARIANT* /*flags*/,
    VARIANT* /*targetFrame*/, VARIANT* /*postData*/, VARIANT* /*headers*/, VARIANT_BOOL* cancel)
{
    *cancel = VARIANT_FALSE;
    return S_OK;
}

HRESULT kesIeWebBrowserEventsReceiver::NavigateComplete2(IDispatch* /*dispatch*/, VARIANT* /*url*/)
{
    return S_OK;
}

HRESULT kesIeWebBrowserEventsReceiver::NavigateError(
    IDispatch* /*dispatch*/, VARIANT* /*url*/, VARIANT* /*targetFrame*/, VARIANT* /*statusCode*/, VARIANT_BOOL* cancel)
{
    *cancel = VARIANT_FALSE;
    return S_OK;
}

// Only the back and forward states are kept; other command ids are ignored. Any non-zero enable
// counts as true.
HRESULT kesIeWebBrowserEventsReceiver::CommandStateChange(LONG command, VARIANT_BOOL enable)
{
    if (command == CSC_NAVIGATEBACK) {
        m_canGoBack = enable != VARIANT_FALSE;
    } else if (command == CSC_NAVIGATEFORWARD) {
        m_canGoForward = enable != VARIANT_FALSE;
    }
    return S_OK;
}

HRESULT kesIeWebBrowserEventsReceiver::DocumentComplete(IDispatch* /*dispatch*/, VARIANT* /*url*/)
{
    return S_OK;
}

HRESULT kesIeWebBrowserEventsReceiver::NewWindow3(
    IDispatch** /*dispatch*/, VARIANT_BOOL* cancel, DWORD /*flags*/, BSTR /*contextUrl*/, BSTR /*url*/)
{
    *cancel = VARIANT_FALSE;
    return S_OK;
}

HRESULT kesIeWebBrowserEventsReceiver::WindowClosing(VARIANT_BOOL /*isChild*/, VARIANT_BOOL* cancel)
{
    *cancel = VARIANT_FALSE;
    return S_OK;
}

HRESULT kesIeWebBrowserEventsReceiver::WindowStateChanged(DWORD /*flags*/, DWORD /*validFlags*/)
{
    return S_OK;
}

bool kesIeWebBrowserEventsReceiver::canGoBack() const
{
    return m_canGoBack;
}

bool kesIeWebBrowserEventsReceiver::canGoForward() const
{
    return m_canGoForward;
}

bool kesIeWebBrowserEventsReceiver::connectTo(IUnknown* control)
{
    // A receiver has at most one connection. An earlier one is ended before a new one is tried,
    // even if the new one then fails.
    disconnect();
    IConnectionPointContainer* container = nullptr;
    if (!control || FAILED(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))
        || !container) {
        return false;
    }
    IConnectionPoint* point = nullptr;
    const HRESULT found = container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point);
    // The container is needed only to find the point, and it is released whether that search
    // succeeded or not.
    container->Release();
    if (FAILED(found) || !point) {
        return false;
    }
    DWORD cookie = 0;
    // On success the point reference is kept, with the cookie, until disconnect. On failure it is
    // released at once.
    if (FAILED(point->Advise(static_cast<IDispatch*>(this), &cookie))) {
        point->Release();
        return false;
    }
    m_connectionPoint = point;
    m_cookie = cookie;
    return true;
}

void kesIeWebBrowserEventsReceiver::disconnect()
{
    if (!m_connectionPoint) {
        return;
    }
    auto* point = static_cast<IConnectionPoint*>(m_connectionPoint);
    // The member is cleared before Unadvise, so a disconnect reached again while Unadvise runs
    // returns at once.
    m_connectionPoint = nullptr;
    point->Unadvise(m_cookie);
    point->Release();
    m_cookie = 0;
}

HRESULT kesIeWebBrowserEventsReceiver::QueryInterface(REFIID riid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    // All three identities give the same IDispatch pointer. Answering DIID_DWebBrowserEvents2 lets
    // the connection point accept this sink.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2) {
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG kesIeWebBrowserEventsReceiver::AddRef()
{
    // The counts are fixed at 1. The receiver's life is set by its owner, so references the
    // control takes or drops change nothing.
    return 1;
}

ULONG kesIeWebBrowserEventsReceiver::Release()
{
    return 1;
}

HRESULT kesIeWebBrowserEventsReceiver::GetIDsOfNames(
    REFIID /*riid*/, OLECHAR** /*names*/, UINT /*count*/, LCID /*locale*/, DISPID* /*ids*/)
{
    // Names are never resolved here; events arrive at Invoke already carrying their DISPID.
    return E_NOTIMPL;
}

HRESULT kesIeWebBrowserEventsReceiver::Invoke(DISPID member, REFIID /*riid*/, LCID /*locale*/, WORD /*flags*/,
    DISPPARAMS* params, VARIANT* /*result*/, EXCEPINFO* /*exception*/, UINT* /*argumentError*/)
{
    // The hold lasts until Invoke returns, so the owner outlives a handler that drops its last
    // reference. In the base class it is null and holds nothing.
    const std::shared_ptr<void> hold = holdDuringEvent();
    // Gives the cancel flag at index, or the shared dummy when the control sent none, so a handler
    // can always write through the pointer.
    const auto cancelAt = [params](UINT index) {
        VARIANT_BOOL* cancel = boolOutOf(params, index);
        return cancel ? cancel : &g_ignoredCancel;
    };
    switch (member) {
    case DISPID_BEFORENAVIGATE2:
        // The positions follow the event's order: dispatch 0, URL 1, flags 2, target frame 3, post
        // data 4, headers 5, cancel 6.
        return BeforeNavigate2(dispatchOf(params, 0), variantOf(params, 1), variantOf(params, 2), variantOf(params, 3),
            variantOf(params, 4), variantOf(params, 5), cancelAt(6));
    case DISPID_NAVIGATECOMPLETE2:
        return NavigateComplete2(dispatchOf(params, 0), variantOf(params, 1));
    case DISPID_NAVIGATEERROR:
        return NavigateError(
            dispatchOf(params, 0), variantOf(params, 1), variantOf(params, 2), variantOf(params, 3), cancelAt(4));
    case DISPID_COMMANDSTATECHANGE:
        // Both arguments go through longOf. An enable of VT_BOOL true reads as -1, which the cast
        // turns back into VARIANT_TRUE.
        return CommandStateChange(longOf(params, 0), VARIANT_BOOL(longOf(params, 1)));
    case DISPID_DOCUMENTCOMPLETE:
        return DocumentComplete(dispatchOf(params, 0), variantOf(params, 1));
    case DISPID_NEWWINDOW3: {
        VARIANT* created = argumentAt(params, 0);
        // The new window's out-slot is a by-reference IDispatch. When the control sends none, the
        // handler writes into the local ignored instead.
        IDispatch** createdOut = created && created->vt == (VT_BYREF | VT_DISPATCH) ? created->ppdispVal : nullptr;
        IDispatch* ignored = nullptr;
        const HRESULT handled = NewWindow3(createdOut ? createdOut : &ignored, cancelAt(1), DWORD(longOf(params, 2)),
            bstrOf(params, 3), bstrOf(params, 4));
        // Nobody takes the new window's reference: it is given back here.
        if (ignored) {
            ignored->Release();
        }
        return handled;
    }
    case DISPID_WINDOWCLOSING:
        return WindowClosing(VARIANT_BOOL(longOf(params, 0)), cancelAt(1));
    case DISPID_WINDOWSTATECHANGED:
        return WindowStateChanged(DWORD(longOf(params, 0)), DWORD(longOf(params, 1)));
    default:
        // Any other DISPID is answered S_OK and otherwise ignored.
        return S_OK;
    }
}

std::shared_ptr<void> kesIeWebBrowserEventsReceiver::holdDuringEvent()
{
    // The base class holds nothing. A subclass returns a pointer that keeps its owner alive for
    // the event.
    return nullptr;
}
