// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/DocHostUiHandler.h"
#include "webcontrol/IStream.h"
#include "webcontrol/WindowTypes.h"

// How a control sits in its host window: the host's control creation and UI handler, the site
// it is given, its own window and its keyboard pre-translation.

constexpr IID IID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IOleInPlaceActiveObject
    = {0x00000117, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IObjectWithSite = {0xFC4801A3, 0x2BA9, 0x11CF, {0xA2, 0x29, 0x00, 0xAA, 0x00, 0x3D, 0x73, 0x52}};
constexpr IID IID_IAxWinHostWindow = {0xB6EA2050, 0x048A, 0x11D1, {0x82, 0xB9, 0x00, 0xC0, 0x4F, 0xB9, 0x94, 0x2E}};
/** The service of a control's browser frame, asked for its window. */
constexpr GUID SID_SShellBrowser = {0x000214E2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/** An object with a window of its own. */
struct IOleWindow : IUnknown
{
    /** The object's window. */
    virtual HRESULT GetWindow(HWND* window) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;

protected:
    ~IOleWindow() = default;
};

/** An active control, offered each keyboard message before its window gets it. */
struct IOleInPlaceActiveObject : IOleWindow
{
    /** S_OK when the control handled message (a native message) as an accelerator. */
    virtual HRESULT TranslateAccelerator(void* message) = 0;

protected:
    ~IOleInPlaceActiveObject() = default;
};

/** An object that is told its site, where it asks for services. */
struct IObjectWithSite : IUnknown
{
    virtual HRESULT SetSite(IUnknown* site) = 0;
    virtual HRESULT GetSite(REFIID riid, void** site) = 0;

protected:
    ~IObjectWithSite() = default;
};

/** The ActiveX host window's side: the control it holds and what the control may ask of the host. */
struct IAxWinHostWindow : IUnknown
{
    /** Creates the control named by its class id text (or ProgID) in window. */
    virtual HRESULT CreateControl(const OLECHAR* name, HWND window, IStream* initialState) = 0;
    /** The control's interface riid. */
    virtual HRESULT QueryControl(REFIID riid, void** object) = 0;
    /** The dispatch the control may ask for as the host's external object (not used here). */
    virtual HRESULT SetExternalDispatch(IDispatch* external) = 0;
    /** The handler the control asks about its document's user interface. */
    virtual HRESULT SetExternalUIHandler(IDocHostUIHandlerDispatch* handler) = 0;

protected:
    ~IAxWinHostWindow() = default;
};
