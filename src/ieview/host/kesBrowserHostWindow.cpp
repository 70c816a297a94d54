// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/host/kesBrowserHostWindow.h"

#include <cwchar>

#include "ieview/messages/kesWindowsMessagePreProcessManager.h"
#include "webcontrol/IServiceProvider.h"
#include "webcontrol/OleEmbedding.h"

namespace
{
constexpr wchar_t kServerWindowClass[] = L"Internet Explorer_Server";
constexpr int kClassNameBufferSize = 1000;

bool isServerWindow(HWND window)
{
    // A failed lookup leaves the buffer empty and an over-long name is cut short, so neither
    // matches the server class.
    wchar_t name[kClassNameBufferSize] = {};
    GetClassNameW(window, name, kClassNameBufferSize);
    return wcscasecmp(name, kServerWindowClass) == 0;
}
} // namespace

kesBrowserHostWindow::kesBrowserHostWindow() = default;

kesBrowserHostWindow::~kesBrowserHostWindow()
{
    // onDestroy runs the handler only when one is set, so emptying it first keeps any destroy from
    // here from calling back.
    m_destroyed = nullptr;
    destroyWindow();
    removeServerWindow();
}

HRESULT kesBrowserHostWindow::queryControl(REFIID riid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    IAxWinHostWindow* host = nullptr;
    const HRESULT found = queryHost(IID_IAxWinHostWindow, reinterpret_cast<void**>(&host));
    if (FAILED(found) || !host) {
        // A success that yields no host is turned into E_NOINTERFACE.
        return FAILED(found) ? found : E_NOINTERFACE;
    }
    const HRESULT result = host->QueryControl(riid, object);
    host->Release();
    return result;
}

HWND kesBrowserHostWindow::findServerWindow()
{
    IServiceProvider* services = nullptr;
    if (FAILED(queryControl(IID_IServiceProvider, reinterpret_cast<void**>(&services))) || !services) {
        return 0;
    }
    IOleWindow* shellBrowser = nullptr;
    HWND window = 0;
    if (SUCCEEDED(services->QueryService(SID_SShellBrowser, IID_IOleWindow, reinterpret_cast<void**>(&shellBrowser)))
        && shellBrowser) {
        shellBrowser->GetWindow(&window);
        shellBrowser->Release();
    }
    services->Release();
    // Walks down from the shell browser's window: a direct child of the server class if one
    // exists, else the first child; it ends at a server window, or 0 once a window has no
    // children.
    while (window && !isServerWindow(window)) {
        const HWND server = FindWindowExW(window, 0, kServerWindowClass, nullptr);
        window = server ? server : GetWindow(window, GW_CHILD);
    }
    return window;
}

void kesBrowserHostWindow::registerServerWindow(
    const std::shared_ptr<kesWindowsMessagePreProcessManager>& table, HWND window)
{
    // Any earlier registration goes first, so this window sits in at most one table for one server
    // window; a null table or window leaves it registered nowhere.
    removeServerWindow();
    if (!table || !window) {
        return;
    }
    table->addPreProcessor(window, this);
    // Held weakly: if the table goes first, removeServerWindow then has nothing to remove from.
    m_table = table;
    m_serverWindow = window;
}

void kesBrowserHostWindow::setDestroyedHandler(std::function<void()> handler)
{
    m_destroyed = std::move(handler);
}

bool kesBrowserHostWindow::preProcessMessage(void* nativeMessage)
{
    IOleInPlaceActiveObject* active = nullptr;
    if (FAILED(queryControl(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))) || !active) {
        return false;
    }
    // Only S_OK consumes the message; S_FALSE, a failure or no in-place active object lets it go
    // on.
    const bool consumed = active->TranslateAccelerator(nativeMessage) == S_OK;
    active->Release();
    return consumed;
}

bool kesBrowserHostWindow::onSetFocus()
{
    const HWND server = findServerWindow();
    if (server) {
        SetFocus(server);
    }
    // True even when no server window was found.
    return true;
}

void kesBrowserHostWindow::onDestroy()
{
    // The table must not hand messages to a window that is gone.
    removeServerWindow();
    if (m_destroyed) {
        // A copy is run, so the handler may call setDestroyedHandler without destroying the
        // function still running.
        const std::function<void()> destroyed = m_destroyed;
        destroyed();
    }
}

void kesBrowserHostWindow::removeServerWindow()
{
    // With the table gone or nothing registered, only the fields are cleared, so repeated calls do
    // no harm.
    if (const std::shared_ptr<kesWindowsMessagePreProcessManager> table = m_table.lock()) {
        table->removePreProcessor(m_serverWindow);
    }
    m_table.reset();
    m_serverWindow = 0;
}
