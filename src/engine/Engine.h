// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "engine/CefApp.h"
#include "engine/CefRefPtr.h"
#include "engine/CefSettings.h"
#include "engine/CefTask.h"
#include "engine/CefTypes.h"
#include "engine/EngineSchemeRegistry.h"

class EngineBrowser;
class EngineDevToolsServer;
class EngineIoThread;
class EngineNetworkAccessManager;
class QThread;
class QUrl;

/**
 * The running engine: settings, the application object, the network access, the open browsers
 * and the IO thread. One exists between CefInitialize and CefShutdown; it lives on the UI thread,
 * and only its task posting may be used from other threads.
 */
class Engine : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Engine)

public:
    ~Engine() override;

    /** Starts the engine on the calling thread; false when it runs already or cannot start. */
    static bool start(const CefSettings& settings, CefRefPtr<CefApp> application);
    /** Closes the open browsers, waits for them within a bound and stops the engine. */
    static void stop();
    /** The running engine, for the UI thread only; null when it does not run. */
    static Engine* instance();
    static bool postTask(CefThreadId threadId, CefRefPtr<CefTask> task);
    static bool currentlyOn(CefThreadId threadId);
    /** Registers or removes a scheme handler factory of the running engine, from any thread. */
    static bool setSchemeHandlerFactory(
        const QString& scheme, const QString& domain, CefRefPtr<CefSchemeHandlerFactory> factory);
    static bool clearSchemeHandlerFactories();

    const CefSettings& settings() const;
    CefRefPtr<CefApp> application() const;
    EngineNetworkAccessManager* networkAccessManager() const;
    EngineSchemeRegistry& schemeRegistry();
    /** Runs work on the IO thread and waits for it; for the UI thread only. */
    void runOnIoThread(const std::function<void()>& work);
    QString userAgent() const;
    /** The engine's text for a network error code, from its locale pack. */
    QString errorText(int errorCode) const;
    int nextBrowserId();

    QList<CefRefPtr<EngineBrowser>> browsers() const;
    void addBrowser(CefRefPtr<EngineBrowser> browser);
    void removeBrowser(EngineBrowser* browser);

private:
    Engine(const CefSettings& settings, CefRefPtr<CefApp> application);
    bool loadResources(QString& error);
    void applyGlobalSettings();
    void closeAllBrowsers();

    CefSettings m_settings;
    CefRefPtr<CefApp> m_application;
    EngineSchemeRegistry m_schemes;
    EngineNetworkAccessManager* m_network = nullptr;
    EngineDevToolsServer* m_devTools = nullptr;
    EngineIoThread* m_ioThread = nullptr;
    QList<CefRefPtr<EngineBrowser>> m_browsers;
    QHash<QString, QString> m_errorTexts;
    QString m_userAgent;
    QString m_defaultTextEncoding;
    int m_lastBrowserId = 0;
};
