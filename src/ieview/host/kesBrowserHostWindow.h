// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>
#include <memory>

#include "ieview/messages/kesWindowsMessagePreProcessor.h"
#include "webcontrol/AxHostWindow.h"

class kesWindowsMessagePreProcessManager;

/**
 * The ActiveX host window of one browser with its WebBrowser control: focus goes on to the
 * control's server window, and keyboard messages of that window are offered to the control first.
 * Owned by its browser host; it takes its pre-processing entry along when it goes. Host's thread.
 */
class kesBrowserHostWindow : public AxHostWindow, public kesWindowsMessagePreProcessor
{
public:
    kesBrowserHostWindow();
    ~kesBrowserHostWindow() override;

    /** The control's interface riid. */
    HRESULT queryControl(REFIID riid, void** object);
    /** The control's "Internet Explorer_Server" window, or 0. */
    HWND findServerWindow();
    /** Puts this window's pre-processor into table for window (the server window). */
    void registerServerWindow(const std::shared_ptr<kesWindowsMessagePreProcessManager>& table, HWND window);
    /** Called once the window has been destroyed, by whatever means. */
    void setDestroyedHandler(std::function<void()> handler);

    /** A keyboard message goes to the control's accelerators; true when the control took it. */
    bool preProcessMessage(void* nativeMessage) override;

protected:
    bool onSetFocus() override;
    void onDestroy() override;

private:
    void removeServerWindow();

    std::weak_ptr<kesWindowsMessagePreProcessManager> m_table;
    HWND m_serverWindow = 0;
    std::function<void()> m_destroyed;
};
