// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>
#include <vector>

#include <QByteArray>
#include <QPointer>
#include <QUrl>

#include "webcontrol/ComObject.h"
#include "webcontrol/ConnectionPoints.h"
#include "webcontrol/DispatchWithoutTypes.h"
#include "webcontrol/IServiceProvider.h"
#include "webcontrol/OleEmbedding.h"
#include "webcontrol/WebBrowser2.h"

class ControlContainer;
class QContextMenuEvent;
class QNetworkRequest;
class QWebFrame;
class QWidget;
class WebBrowserPage;
class WebBrowserView;

/**
 * The WebBrowser control over a QtWebKit page: the top-level control sits in its host window,
 * shows and navigates its page, fires DWebBrowserEvents2 to its sinks and asks its host's UI
 * handler and security manager; each sub-frame is a browser object of its own that fires nothing.
 * COM reference counting decides its life; its host window closes it. GUI thread.
 */
class WebBrowser final : public ComObject<WebBrowser, DispatchWithoutTypes<IWebBrowser2>, IConnectionPointContainer,
                             IConnectionPoint, IOleInPlaceActiveObject, IServiceProvider>
{
public:
    /** A control filling container (the host window's widget), asking host; null when that fails. */
    static WebBrowser* createControl(QWidget* container, ControlContainer* host);
    /** A top-level control of host (null: a window of its own); createControl gives it its windows. */
    explicit WebBrowser(ControlContainer* host);
    /** The browser object of a sub-frame of topLevel. */
    WebBrowser(WebBrowser* topLevel, QWebFrame* frame);
    ~WebBrowser() override;

    IUnknown* interfaceFor(REFIID riid);
    /** The control behind a browser object of this library, else null; no reference is added. */
    static WebBrowser* of(IUnknown* object);

    /** The host window goes: no more events; the control's windows go with the host's. */
    void closeControl();

    // The control is driven through its vtable, not by name.
    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;

    HRESULT GoBack() override;
    HRESULT GoForward() override;
    HRESULT Refresh() override;
    HRESULT Stop() override;
    HRESULT get_Document(IDispatch** document) override;
    HRESULT get_LocationURL(BSTR* url) override;
    HRESULT get_Busy(VARIANT_BOOL* busy) override;
    HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers) override;
    HRESULT ExecWB(DWORD command, DWORD option, VARIANT* in, VARIANT* out) override;
    HRESULT get_Visible(VARIANT_BOOL* visible) override;
    HRESULT put_Visible(VARIANT_BOOL visible) override;
    HRESULT get_Silent(VARIANT_BOOL* silent) override;
    HRESULT put_Silent(VARIANT_BOOL silent) override;

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;
    HRESULT GetConnectionInterface(IID* riid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;
    HRESULT TranslateAccelerator(void* message) override;

    HRESULT QueryService(REFGUID service, REFIID riid, void** object) override;

    // What the page and the view report.
    /** A navigation of frame; false when a sink cancelled it. */
    bool beforeNavigate(QWebFrame* frame, const QNetworkRequest& request);
    /** A page opened for a new window asks for its first navigation to url; false to refuse it. */
    bool newWindow(WebBrowserPage* page, const QUrl& url);
    /** A frame's navigation failed; true when a sink took it over (no error page). */
    bool navigateError(QWebFrame* frame, const QUrl& url, LONG status);
    void frameLoadStarted(QWebFrame* frame);
    void frameCommitted(QWebFrame* frame);
    void frameLoadFinished(QWebFrame* frame, bool ok);
    void titleChanged(const QString& title);
    void windowCloseRequested();
    void scriptError(const QString& message);
    /** True when the host's UI handler took the menu over (shown nothing or its own). */
    bool contextMenuRequested(QContextMenuEvent* event);

private:
    QWebFrame* frame() const;
    void hookPage(WebBrowserPage* page);
    void hookFrame(QWebFrame* frame);
    void adoptPage(WebBrowserPage* page);
    /** The browser object of frame with a new reference. */
    IDispatch* frameObject(QWebFrame* frame);
    void fire(DISPID event, std::vector<VARIANT>& reversedArguments);
    void fireCommandStates();
    DWORD zoneOf(const QUrl& url);

    struct FrameState
    {
        bool loading = false;
        bool committed = false;
        bool failed = false;
    };

    // Top-level control only.
    ControlContainer* m_host = nullptr;
    QPointer<QWidget> m_embedding;
    QPointer<WebBrowserView> m_view;
    QPointer<WebBrowserPage> m_page;
    std::map<DWORD, IDispatch*> m_sinks;
    DWORD m_nextCookie = 1;
    std::map<QWebFrame*, WebBrowser*> m_frames;
    std::map<QWebFrame*, FrameState> m_frameStates;
    QUrl m_postUrl;
    QByteArray m_postBody;
    QByteArray m_postHeaders;
    bool m_silent = false;
    bool m_closed = false;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    // Sub-frames only.
    WebBrowser* m_topLevel = nullptr;
    QPointer<QWebFrame> m_frame;
};
