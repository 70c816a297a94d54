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
constexpr int kVersionNumbers[] = {
    3, // engine major version
    1434, // engine commit number
    51, // web engine major version
    0, // web engine minor version
    2704, // web engine build number
    0, // web engine patch number
};

} // namespace

// Always -1, whatever the arguments: with no sub-process to run, the caller carries on as the
// browser process.
int CefExecuteProcess(const CefMainArgs& /*args*/, CefRefPtr<CefApp> /*application*/, void* /*windowsSandboxInfo*/)
{
    // Pages run inside the program's own process: there are no engine sub-processes to run.
    return -1;
}

bool CefInitialize(const CefMainArgs& /*args*/, const CefSettings& settings, CefRefPtr<CefApp> application,
    void* /*windowsSandboxInfo*/)
{
    return Engine::start(settings, std::move(application));
}

void CefShutdown()
{
    Engine::stop();
}

void CefDoMessageLoopWork()
{
    // Does nothing before start or after stop, when there is no engine instance; otherwise it runs
    // the pending Qt events once, without waiting for more.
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
    constexpr int count = static_cast<int>(sizeof(kVersionNumbers) / sizeof(kVersionNumbers[0]));
    // An index outside the table, negative or past its last entry, gives 0 instead of reading out
    // of bounds.
    return entry >= 0 && entry < count ? kVersionNumbers[entry] : 0;
}

bool CefRegisterSchemeHandlerFactory(
    const CefString& schemeName, const CefString& domainName, CefRefPtr<CefSchemeHandlerFactory> factory)
{
    return Engine::setSchemeHandlerFactory(
        QString::fromStdWString(schemeName), QString::fromStdWString(domainName), std::move(factory));
}

bool CefClearSchemeHandlerFactories()
{
    return Engine::clearSchemeHandlerFactories();
}

bool CefParseURL(const CefString& url, CefURLParts& parts)
{
    // StrictMode rejects malformed input instead of fixing it, and an empty or relative input also
    // fails, so parts is left untouched on every false return.
    const QUrl parsed(QString::fromStdWString(url), QUrl::StrictMode);
    if (url.empty() || !parsed.isValid() || parsed.isRelative()) {
        return false;
    }
    // Reset first, so fields from an earlier use of parts do not survive; port, origin and the
    // rest stay empty when the URL lacks them.
    parts = CefURLParts();
    parts.spec = parsed.toString(QUrl::FullyEncoded).toStdWString();
    parts.scheme = parsed.scheme().toStdWString();
    parts.username = parsed.userName().toStdWString();
    parts.password = parsed.password().toStdWString();
    parts.host = parsed.host().toStdWString();
    // QUrl gives -1 for no port, so only an explicit port is written.
    if (parsed.port() != -1) {
        parts.port = std::to_wstring(parsed.port());
    }
    QString path = parsed.path(QUrl::FullyEncoded);
    if (!parsed.host().isEmpty()) {
        if (path.isEmpty()) {
            path = QStringLiteral("/");
        }
        QUrl origin;
        origin.setScheme(parsed.scheme());
        origin.setHost(parsed.host());
        origin.setPort(parsed.port());
        parts.origin = (origin.toString(QUrl::FullyEncoded) + QLatin1Char('/')).toStdWString();
    }
    parts.path = path.toStdWString();
    parts.query = parsed.query(QUrl::FullyEncoded).toStdWString();
    return true;
}

bool CefCreateURL(const CefURLParts& parts, CefString& url)
{
    // A non-empty spec wins over every other field: it is parsed and its normalised form returned,
    // so an invalid spec fails even when the other fields would build a URL.
    if (!parts.spec.empty()) {
        CefURLParts parsed;
        if (!CefParseURL(parts.spec, parsed)) {
            return false;
        }
        url = parsed.spec;
        return true;
    }
    if (parts.scheme.empty() || parts.host.empty()) {
        return false;
    }
    QUrl composed;
    composed.setScheme(QString::fromStdWString(parts.scheme));
    composed.setHost(QString::fromStdWString(parts.host));
    if (!parts.username.empty()) {
        composed.setUserName(QString::fromStdWString(parts.username));
    }
    if (!parts.password.empty()) {
        composed.setPassword(QString::fromStdWString(parts.password));
    }
    if (!parts.port.empty()) {
        bool ok = false;
        const int port = QString::fromStdWString(parts.port).toInt(&ok);
        // The port must be decimal text from 0 to 65535; "80a" or "70000" fails the whole call.
        if (!ok || port < 0 || port > 65535) {
            return false;
        }
        composed.setPort(port);
    }
    QString path = QString::fromStdWString(parts.path);
    // A path without a leading slash gets one, so "x/y" becomes "/x/y", as a URL with a host
    // requires.
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/'))) {
        path.prepend(QLatin1Char('/'));
    }
    composed.setPath(path, QUrl::TolerantMode);
    if (!parts.query.empty()) {
        composed.setQuery(QString::fromStdWString(parts.query), QUrl::TolerantMode);
    }
    if (!composed.isValid()) {
        return false;
    }
    url = composed.toString(QUrl::FullyEncoded).toStdWString();
    return true;
}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
    const CefBrowserSettings& settings, CefRefPtr<CefRequestContext> /*requestContext*/)
{
    if (!client) {
        return false;
    }
    const QUrl target(QString::fromStdWString(url));
    // Made later on the UI thread, so the caller hears of the browser only through OnAfterCreated.
    return CefPostTask(TID_UI, new EngineTask([windowInfo, client, target, settings]() {
        // The engine may have stopped before the task runs; then the task does nothing.
        if (Engine* engine = Engine::instance()) {
            EngineBrowser::create(*engine, windowInfo, client, settings, nullptr, false)->load(target);
        }
    }));
}
