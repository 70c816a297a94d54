// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefEngineApi.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include "engine/CefBrowserHost.h"
#include "engine/CefClient.h"
#include "engine/Engine.h"
#include "engine/EngineBrowser.h"
#include "engine/EngineTask.h"

namespace
{

// The version of the engine interface this library carries.
constexpr int VersionNumbers[] = {
    3, // engine major version
    1434, // engine commit number
    51, // web engine major version
    0, // web engine minor version
    2704, // web engine build number
    0, // web engine patch number
};

} // namespace

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windowsSandboxInfo)
{
    Q_UNUSED(args)
    Q_UNUSED(application)
    Q_UNUSED(windowsSandboxInfo)
    // Pages run inside the program's own process: there are no engine sub-processes to run.
    return -1;
}

bool CefInitialize(
    const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application, void* windowsSandboxInfo)
{
    Q_UNUSED(args)
    Q_UNUSED(windowsSandboxInfo)
    return Engine::start(settings, std::move(application));
}

void CefShutdown()
{
    Engine::stop();
}

void CefDoMessageLoopWork()
{
    if (Engine::instance()) {
        QCoreApplication::processEvents();
    }
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task)
{
    return Engine::postTask(threadId, std::move(task));
}

bool CefCurrentlyOn(CefThreadId threadId)
{
    return Engine::currentlyOn(threadId);
}

int cef_version_info(int entry)
{
    constexpr int count = static_cast<int>(sizeof(VersionNumbers) / sizeof(VersionNumbers[0]));
    return entry >= 0 && entry < count ? VersionNumbers[entry] : 0;
}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
    const CefBrowserSettings& settings, CefRefPtr<CefRequestContext> requestContext)
{
    Q_UNUSED(requestContext)
    if (!client) {
        return false;
    }
    const QUrl target(QString::fromStdWString(url));
    // Made later on the UI thread, so the caller hears of the browser only through OnAfterCreated.
    return CefPostTask(TID_UI, new EngineTask([windowInfo, client, target, settings]() {
        if (Engine* engine = Engine::instance()) {
            EngineBrowser::create(*engine, windowInfo, client, settings, nullptr, false)->load(target);
        }
    }));
}
