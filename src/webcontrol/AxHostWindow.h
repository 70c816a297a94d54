// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QPointer>

#include "webcontrol/ControlContainer.h"

class AxHostWidget;
class QWindow;

/**
 * Registers the ActiveX host window classes ("AtlAxWin140", "AtlAxWinLic140") for the process;
 * true once they are registered (a repeated call is harmless).
 */
WEBCONTROL_EXPORT BOOL AtlAxWinInit();
/** True when AtlAxWinInit registered the window class of that name. */
WEBCONTROL_EXPORT bool isAxHostWindowClassRegistered(const wchar_t* className);

/**
 * A window of the ActiveX host class "AtlAxWin140": it creates a control in itself, gives it the
 * site and UI handler it was given, and keeps the control filling it. Owned by its creator, who may
 * handle the window's focus and destruction; the window itself is a Qt widget. GUI thread.
 */
class WEBCONTROL_EXPORT AxHostWindow : private ControlContainer
{
public:
    AxHostWindow();
    virtual ~AxHostWindow();
    AxHostWindow(const AxHostWindow&) = delete;
    AxHostWindow& operator=(const AxHostWindow&) = delete;

    /**
     * Creates the window at rect (left, top, right, bottom) as a child of parent (0: a top-level
     * window) with the WS_* style; its handle, or 0 when the window class is not registered, a
     * window exists already or the parent is no window.
     */
    HWND create(HWND parent, const RECT& rect, DWORD style);
    /** The window's handle; 0 before create and once destroyed. */
    HWND handle() const;
    /** The host object: IAxWinHostWindow and IObjectWithSite. */
    HRESULT queryHost(REFIID riid, void** object);
    /** Posts WM_CLOSE: the window is destroyed from the event loop. */
    void postClose() override;
    /** Destroys the window now, with the control in it (WM_DESTROY). */
    void destroyWindow();
    /** The control the window holds without a host of its own: the window deletes itself when destroyed. */
    void deleteWithWindow();

protected:
    /** WM_SETFOCUS: true when handled, else the window passes the focus on as usual. */
    virtual bool onSetFocus();
    /** WM_DESTROY: the window goes, by destroyWindow or by a close request. */
    virtual void onDestroy();

private:
    friend class AxHostWidget;
    class Host;

    IDocHostUIHandlerDispatch* uiHandler() override;
    IUnknown* site() override;
    bool isChild() override;
    void widgetFocused();
    void widgetClosed();

    QPointer<AxHostWidget> m_widget;
    QPointer<QWindow> m_foreignParent;
    Host* m_host = nullptr;
    bool m_child = false;
    bool m_deleteWithWindow = false;
};
