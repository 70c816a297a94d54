// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/wba/WbaRecordedCall.h"
#include "support/wba/WbaServedRequest.h"
#include "wba/Constants.h"
#include "wba/EngineInfo.h"
#include "wba/JsValue.h"

namespace WBA
{
class JsObject;
}

/**
 * Control of the recording browser adapter (libwbarecorder.so), a test double that stands in for
 * cefview. A test loads the library by absolute path (WbaRecorderLibrary), binds it like a host
 * (WBAEntry with 27) and reaches this interface through the export "WBARecorderPlayer" with the
 * entry. The player records every call the host makes into adapter objects and plays the engine.
 *
 * Threads: like cefview, the adapter calls the host only on engine threads of its own: UI
 * (life-span, load, context menu, geolocation, OnBeforeBrowse, client messages), IO (resource
 * veto, resource handlers, scheme factories, redirects) and Renderer (the App's page callbacks,
 * the runner of GetThreadTaskRunner, page script calls). Each event method below runs on its
 * thread and returns once the host has answered; while it waits on the Qt main thread it keeps
 * processing Qt events, so host work queued to the main thread goes on. Host handlers must not
 * block on the main thread otherwise.
 *
 * Browsers are numbered from 1 in order of CreateBrowser; frame 0 is a browser's main frame, any
 * other number a child frame made when first named. By default CreateBrowser reports the browser
 * through OnAfterCreated and CloseBrowser runs DoClose and OnBeforeClose, both asynchronously on
 * the UI thread; waitForIdle() waits until the engine threads have nothing left to do.
 *
 * A test links tav_wbarecorder and goes like this:
 *
 *     WbaRecorderLibrary library;
 *     QVERIFY(library.load());
 *     WBA::Entry* entry = library.entry();             // WBAEntry(27)
 *     AbstractWbaPlayer* player = library.player(entry);
 *     // ... the host under test starts the engine and creates its browser through entry ...
 *     player->waitForIdle();                           // OnAfterCreated has reached the host
 *     const int browser = player->browsers().back();
 *     player->loadStart(browser, 0);
 *     player->loadEnd(browser, 0, 200);
 *     const auto served = player->request(browser, L"POST", L"https://api/app/uuid", "[]");
 *     QCOMPARE(player->callsNamed("Frame::LoadUrl").size(), std::size_t(1));
 *     entry->Shutdown();                               // lets go of the host's objects
 *
 * Page objects for script calls derive from FakeJsObject; setPageGlobal gives the page its
 * global object.
 */
class AbstractWbaPlayer
{
public:
    enum class Thread
    {
        Ui,
        Io,
        Renderer,
    };

    virtual ~AbstractWbaPlayer() = default;

    /** Every call recorded so far, in order. */
    virtual std::vector<WbaRecordedCall> calls() = 0;
    /** The recorded calls with this name ("Frame::LoadUrl"). */
    virtual std::vector<WbaRecordedCall> callsNamed(const std::string& name) = 0;
    /** Forgets the recorded calls. */
    virtual void clearCalls() = 0;
    /** Waits until at least count calls with this name were recorded; false after timeoutMs. */
    virtual bool waitForCalls(const std::string& name, std::size_t count, int timeoutMs) = 0;

    /** What GetEngineInfo reports; by default a "CEF" engine. */
    virtual void setEngineInfo(const WBA::EngineInfo& info) = 0;
    /** What ExecuteProcess answers; -1 (browser process) by default. */
    virtual void setExecuteProcessResult(std::int32_t result) = 0;
    /** What Initialize answers; true by default. */
    virtual void setInitializeResult(bool result) = 0;
    /** What CreateBrowser answers; true by default (false creates nothing). */
    virtual void setCreateBrowserResult(bool result) = 0;
    /** Whether CreateBrowser delivers OnAfterCreated by itself; else completeBrowserCreation does. */
    virtual void setAutoCreateBrowsers(bool enabled) = 0;
    /** Whether CloseBrowser runs DoClose and OnBeforeClose by itself; else closeBrowser does. */
    virtual void setAutoCloseBrowsers(bool enabled) = 0;

    /** The id of an engine thread. */
    virtual std::thread::id threadId(Thread thread) = 0;
    /** Runs work on an engine thread and waits for it. */
    virtual void runOn(Thread thread, const std::function<void()>& work) = 0;
    /** Waits until every engine thread has run all the work queued so far. */
    virtual void waitForIdle() = 0;

    /** Every browser CreateBrowser made and every popup, in order, closed ones included. */
    virtual std::vector<int> browsers() = 0;
    /** True between OnAfterCreated and OnBeforeClose. */
    virtual bool isBrowserAlive(int browser) = 0;
    /** Delivers OnAfterCreated for a browser still being created; false when there is none. */
    virtual bool completeBrowserCreation(int browser) = 0;
    /** The URL a frame shows: the URL of CreateBrowser, then whatever the host loaded. */
    virtual std::wstring frameUrl(int browser, int frame) = 0;
    virtual void setFrameUrl(int browser, int frame, const std::wstring& url) = 0;
    /** The global object of the browser's page: script calls of the host resolve their paths on it. */
    virtual void setPageGlobal(int browser, const std::shared_ptr<WBA::JsObject>& global) = 0;
    /** A new page context: asks the App for the external object (Renderer) and returns it. */
    virtual std::shared_ptr<WBA::JsObject> createPageContext(int browser, int frame) = 0;

    /** OnBeforeBrowse (UI) for a navigation of the frame to url; true when the host cancelled it. */
    virtual bool beforeBrowse(int browser, int frame, const std::wstring& url) = 0;
    /** The App's OnBeforeNavigation (Renderer); true when the host cancelled it. */
    virtual bool beforeNavigation(int browser, int frame, const std::wstring& url) = 0;
    /** OnLoadStart (UI). */
    virtual void loadStart(int browser, int frame) = 0;
    /** OnLoadEnd (UI); a negative status reaches the host as OnLoadError with the frame's URL. */
    virtual void loadEnd(int browser, int frame, std::int32_t httpStatus) = 0;
    /** OnLoadError (UI); the host's answer. */
    virtual bool loadError(
        int browser, int frame, std::int32_t errorCode, const std::wstring& errorText, const std::wstring& failedUrl)
        = 0;
    /** OnBeforePopup; true when cancelled. Otherwise a popup browser is made with the client the host stored, or the
     * opener's. */
    virtual bool beforePopup(int browser, int frame, const std::wstring& targetUrl, const std::wstring& targetFrameName)
        = 0;
    /** DoClose then OnBeforeClose (UI). */
    virtual void closeBrowser(int browser) = 0;
    /** OnBeforeContextMenu (UI) for a target with these ContextMenuTypeFlags; true when a menu shows. */
    virtual bool contextMenu(int browser, int frame, std::int32_t typeFlags) = 0;
    /** OnRequestGeolocationPermission (UI); the answer the host gives through the callback is recorded. */
    virtual bool requestGeolocation(int browser, const std::wstring& requestingUrl, std::int32_t requestId) = 0;
    /** A process message arriving from source: the Client's (UI) or, from Browser, the App's (Renderer) handler. */
    virtual bool deliverProcessMessage(
        int browser, WBA::ProcessId source, const std::wstring& name, const std::vector<WBA::JsValue>& arguments)
        = 0;
    /** Plays one resource request of the browser (IO): veto, resource handler or scheme factory, headers and body. */
    virtual WbaServedRequest request(
        int browser, const std::wstring& method, const std::wstring& url, const std::string& body)
        = 0;
    /** A header that every later request of the browser carries, as its page's engine would send it. */
    virtual void setRequestHeader(int browser, const std::wstring& name, const std::wstring& value) = 0;
    /** OnResourceRedirect (IO); returns the target the engine would follow. */
    virtual std::wstring resourceRedirect(
        int browser, int frame, const std::wstring& requestUrl, const std::wstring& newUrl)
        = 0;
};
