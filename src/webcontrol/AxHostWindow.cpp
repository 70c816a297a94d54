// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/AxHostWindow.h"

#include <atomic>
#include <cwchar>

#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "webcontrol/AxHostWidget.h"
#include "webcontrol/ComObject.h"
#include "webcontrol/OleEmbedding.h"
#include "webcontrol/WebBrowser.h"
#include "webcontrol/WindowClass.h"

namespace
{
constexpr const wchar_t* kHostWindowClasses[] = {L"AtlAxWin140", L"AtlAxWinLic140"};
std::atomic<bool> g_hostWindowClassesRegistered {false};
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
// The names under which a host is asked for the WebBrowser control.
const QStringList kWebBrowserNames
    = {QStringLiteral("{8856F961-340A-11D0-A96B-00C04FD705A2}"), QStringLiteral("Shell.Explorer.2")};
} // namespace

// Registering the classes only sets the process-wide flag; the call returns 1 every time, and
// nothing here clears the flag again.
BOOL AtlAxWinInit()
{
    g_hostWindowClassesRegistered = true;
    return 1;
}

// Both names in kHostWindowClasses count once AtlAxWinInit has run; a null name or any call before
// it gives false.
bool isAxHostWindowClassRegistered(const wchar_t* className)
{
    if (!className || !g_hostWindowClassesRegistered) {
        return false;
    }
    for (const wchar_t* known : kHostWindowClasses) {
        if (std::wcscmp(known, className) == 0) {
            return true;
        }
    }
    return false;
}

/** The host object of one window: creates the control, keeps its site and UI handler. */
class AxHostWindow::Host final : public ComObject<AxHostWindow::Host, IAxWinHostWindow, IObjectWithSite>
{
public:
    explicit Host(AxHostWindow* window)
        : m_window(window)
    {
    }

    // releaseAll is safe to call again here: after a first call every member is already null.
    ~Host() override
    {
        releaseAll();
    }

    IUnknown* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IAxWinHostWindow) {
            return static_cast<IAxWinHostWindow*>(this);
        }
        if (riid == IID_IObjectWithSite) {
            return static_cast<IObjectWithSite*>(this);
        }
        return nullptr;
    }

    // The window must be the owner's current handle, and the name must match the CLSID or ProgID
    // in any case; a second creation gives E_UNEXPECTED. The initial-state stream is ignored.
    HRESULT CreateControl(const OLECHAR* name, HWND window, IStream* /*initialState*/) override
    {
        if (!m_window || !name || window != m_window->handle()) {
            return E_INVALIDARG;
        }
        if (!kWebBrowserNames.contains(QString::fromUtf16(name), Qt::CaseInsensitive)) {
            return E_NOINTERFACE;
        }
        if (m_control) {
            return E_UNEXPECTED;
        }
        m_control = WebBrowser::createControl(m_window->m_widget, m_window);
        return m_control ? S_OK : E_FAIL;
    }

    HRESULT QueryControl(REFIID riid, void** object) override
    {
        if (!object) {
            return E_POINTER;
        }
        *object = nullptr;
        return m_control ? m_control->QueryInterface(riid, object) : E_NOINTERFACE;
    }

    HRESULT SetExternalDispatch(IDispatch* /*external*/) override
    {
        return E_NOTIMPL;
    }

    // The new handler is AddRef'd before the old one is Released, so passing the current handler
    // again never drops its last reference.
    HRESULT SetExternalUIHandler(IDocHostUIHandlerDispatch* handler) override
    {
        if (handler) {
            handler->AddRef();
        }
        if (m_uiHandler) {
            m_uiHandler->Release();
        }
        m_uiHandler = handler;
        return S_OK;
    }

    HRESULT SetSite(IUnknown* site) override
    {
        if (site) {
            site->AddRef();
        }
        if (m_site) {
            m_site->Release();
        }
        m_site = site;
        return S_OK;
    }

    HRESULT GetSite(REFIID riid, void** site) override
    {
        if (!site) {
            return E_POINTER;
        }
        *site = nullptr;
        return m_site ? m_site->QueryInterface(riid, site) : E_FAIL;
    }

    IDocHostUIHandlerDispatch* uiHandler() const
    {
        return m_uiHandler;
    }

    IUnknown* site() const
    {
        return m_site;
    }

    /** The window goes: the control closes, and the host lets go of everything it was given. */
    void releaseAll()
    {
        // m_window is cleared first so CreateControl refuses during teardown. m_control is cleared
        // before closeControl, so a re-entrant call sees no control. The control's reference is
        // then released, and the null setters release handler and site.
        m_window = nullptr;
        if (m_control) {
            WebBrowser* control = m_control;
            m_control = nullptr;
            control->closeControl();
            control->Release();
        }
        SetExternalUIHandler(nullptr);
        SetSite(nullptr);
    }

private:
    AxHostWindow* m_window;
    WebBrowser* m_control = nullptr;
    IDocHostUIHandlerDispatch* m_uiHandler = nullptr;
    IUnknown* m_site = nullptr;
};

AxHostWindow::AxHostWindow() = default;

AxHostWindow::~AxHostWindow()
{
    // Cleared so that destroyWindow cannot delete this object from inside its own destructor.
    m_deleteWithWindow = false;
    destroyWindow();
}

HWND AxHostWindow::create(HWND parent, const RECT& rect, DWORD style)
{
    // One window per object; create also returns 0 before AtlAxWinInit.
    if (m_widget || !isAxHostWindowClassRegistered(L"AtlAxWin140")) {
        return 0;
    }
    // A handle that is no Qt widget is taken as a foreign native window and wrapped as a QWindow;
    // if it cannot be wrapped, create fails.
    QWidget* parentWidget = parent ? QWidget::find(static_cast<WId>(parent)) : nullptr;
    if (parent && !parentWidget) {
        // A window of another toolkit: the host window is embedded into it.
        m_foreignParent = QWindow::fromWinId(static_cast<WId>(parent));
        if (!m_foreignParent) {
            return 0;
        }
    }
    auto* widget = new AxHostWidget(this, parentWidget);
    WindowClass::set(widget, QStringLiteral("AtlAxWin140"));
    widget->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    // A native window gives the widget a real handle for winId, which create returns and
    // CreateControl compares.
    widget->setAttribute(Qt::WA_NativeWindow);
    if (m_foreignParent) {
        widget->setWindowFlags(Qt::FramelessWindowHint);
        // winId forces the native window into being, so windowHandle is non-null before it is
        // reparented.
        widget->winId();
        widget->windowHandle()->setParent(m_foreignParent);
    }
    // Example: rect {10, 20, 410, 320} gives a 400x300 widget at (10, 20). An empty or inverted
    // rect leaves a child at Qt's size, and a top-level window becomes 800x600.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width > 0 && height > 0) {
        widget->setGeometry(rect.left, rect.top, width, height);
    } else if (!parent) {
        widget->resize(kDefaultWidth, kDefaultHeight);
    }
    m_widget = widget;
    m_child = parent != 0;
    // m_host holds the host reference until destroyWindow releases it.
    m_host = Host::create(nullptr, this);
    if ((style & WS_VISIBLE) != 0) {
        widget->show();
    }
    return static_cast<HWND>(widget->winId());
}

HWND AxHostWindow::handle() const
{
    return m_widget ? static_cast<HWND>(m_widget->winId()) : 0;
}

HRESULT AxHostWindow::queryHost(REFIID riid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    // E_UNEXPECTED before create and after the window is destroyed.
    return m_host ? m_host->QueryInterface(riid, object) : E_UNEXPECTED;
}

void AxHostWindow::destroyWindow()
{
    // A second call, or one before create, does nothing.
    if (!m_widget && !m_host) {
        return;
    }
    // m_widget is cleared and the widget detached first. A close arriving during teardown then
    // cannot re-enter destroyWindow through widgetClosed, and handle() is already 0.
    AxHostWidget* widget = m_widget;
    m_widget = nullptr;
    if (widget) {
        widget->detach();
        widget->hide();
    }
    // onDestroy runs while the host and the control still exist.
    onDestroy();
    if (m_host) {
        Host* host = m_host;
        m_host = nullptr;
        host->releaseAll();
        host->Release();
    }
    if (widget) {
        if (m_foreignParent && widget->windowHandle()) {
            // The window goes on its own, so that the foreign window's stand-in does not take it along.
            widget->windowHandle()->setParent(nullptr);
        }
        // From the event loop: the window may be going from inside one of its own events.
        widget->deleteLater();
    }
    if (m_foreignParent) {
        m_foreignParent->deleteLater();
    }
    // Last step: no member is touched after the object deletes itself.
    if (m_deleteWithWindow) {
        delete this;
    }
}

void AxHostWindow::deleteWithWindow()
{
    m_deleteWithWindow = true;
}

bool AxHostWindow::onSetFocus()
{
    return false;
}

void AxHostWindow::onDestroy()
{
}

IDocHostUIHandlerDispatch* AxHostWindow::uiHandler()
{
    return m_host ? m_host->uiHandler() : nullptr;
}

IUnknown* AxHostWindow::site()
{
    return m_host ? m_host->site() : nullptr;
}

bool AxHostWindow::isChild()
{
    return m_child;
}

void AxHostWindow::postClose()
{
    if (!m_widget) {
        return;
    }
    // The QPointer and the widget as timer context make the queued close a no-op if the widget is
    // deleted before the event loop runs it.
    QPointer<AxHostWidget> widget = m_widget;
    QTimer::singleShot(0, widget, [widget]() {
        if (widget) {
            widget->close();
        }
    });
}

void AxHostWindow::widgetFocused()
{
    // Without a handler of its own the window keeps the focus.
    onSetFocus();
}

// When deleteWithWindow was called, this object is deleted by the time destroyWindow returns.
void AxHostWindow::widgetClosed()
{
    destroyWindow();
}
