// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/Engine.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QWebSettings>

#include "engine/CefSchemeRegistrar.h"
#include "engine/EngineBrowser.h"
#include "engine/EngineDevToolsServer.h"
#include "engine/EngineIoThread.h"
#include "engine/EngineNetworkAccessManager.h"
#include "engine/EngineResourcePack.h"
#include "engine/linux/EngineModulePath.h"

namespace
{

// How long CefShutdown waits for browsers that are still closing before it tears them down.
constexpr int kBrowserCloseWaitMs = 5000;

// A standard mutex rather than QMutex: ThreadSanitizer sees its locking (QMutex's is inside
// QtCore, which is not built with the sanitizer).
std::mutex s_mutex;
// The one running engine. Every read and write of it here takes s_mutex.
Engine* s_engine = nullptr;

// Gives an empty command line when arguments are disabled. Otherwise it copies the application's
// arguments into it.
CefRefPtr<CefCommandLine> programCommandLine(bool argumentsDisabled)
{
    CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
    if (argumentsDisabled) {
        return commandLine;
    }
    std::vector<std::string> items;
    for (const QString& argument : QCoreApplication::arguments()) {
        items.push_back(argument.toStdString());
    }
    // argv points into items, so items must stay alive until InitFromArgv has read them.
    std::vector<const char*> argv;
    for (const std::string& item : items) {
        argv.push_back(item.c_str());
    }
    commandLine->InitFromArgv(static_cast<int>(argv.size()), argv.data());
    return commandLine;
}

// Makes the file (empty) readable and writable by its owner alone, or restricts an existing one:
// the web kit makes its icon database with the umask's mode, while SQLite keeps the mode of a file
// it finds, for the database and its journals.
void makePrivateFile(const QString& path)
{
    QFile file(path);
    // The file is created if it is missing. The permissions change only when it opens.
    if (file.open(QIODevice::ReadWrite)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}
} // namespace

Engine::Engine(const CefSettings& settings, CefRefPtr<CefApp> application)
    : m_settings(settings)
    , m_application(std::move(application))
{
}

Engine::~Engine() = default;

// Starts only on the GUI thread of a QApplication and only while no engine runs. The engine is
// stored in s_engine only after resources, schemes, network, settings and the IO thread are ready.
bool Engine::start(const CefSettings& settings, CefRefPtr<CefApp> application)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        if (s_engine) {
            return false;
        }
    }
    std::unique_ptr<Engine> engine(new Engine(settings, application));
    QString error;
    // On failure the unique_ptr deletes the unfinished engine.
    if (!engine->loadResources(error)) {
        if (settings.log_severity != LOGSEVERITY_DISABLE) {
            qWarning("engine: cannot start: %s", qUtf8Printable(error));
        }
        return false;
    }

    // The command line is built before the application sees it, so OnBeforeCommandLineProcessing
    // can change it before the proxy switches are read from it.
    CefRefPtr<CefCommandLine> commandLine = programCommandLine(settings.command_line_args_disabled != 0);
    if (application) {
        application->OnBeforeCommandLineProcessing(CefString(), commandLine);
    }
    if (application) {
        // Custom schemes go into the engine's scheme registry before the network manager is made.
        application->OnRegisterCustomSchemes(new CefSchemeRegistrar(engine->m_schemes));
    }
    engine->m_network = new EngineNetworkAccessManager(engine.get());
    engine->m_network->applyProxySwitches(*commandLine);
    engine->applyGlobalSettings();

    engine->m_ioThread = new EngineIoThread(engine.get());
    engine->m_ioThread->setObjectName(QStringLiteral("CefIO"));
    engine->m_ioThread->start();

    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        s_engine = engine.release();
    }
    // OnContextInitialized comes after the engine is stored, so the handler can already post tasks
    // and reach the instance.
    if (application) {
        if (CefRefPtr<CefBrowserProcessHandler> handler = application->GetBrowserProcessHandler()) {
            handler->OnContextInitialized();
        }
    }
    return true;
}

// Browsers are closed while the engine can still be reached. Then it is unpublished, so postTask
// refuses new tasks, and the IO thread is stopped before the engine is deleted.
void Engine::stop()
{
    Engine* engine = instance();
    if (!engine) {
        return;
    }
    engine->closeAllBrowsers();
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        s_engine = nullptr;
    }
    engine->m_ioThread->stop();
    // The IO thread has ended, so its objects and the tasks still queued for it go from here.
    delete engine;
}

Engine* Engine::instance()
{
    const std::lock_guard<std::mutex> lock(s_mutex);
    // Only the thread that owns the engine object gets it; every other thread gets null.
    if (!s_engine || QThread::currentThread() != s_engine->thread()) {
        return nullptr;
    }
    return s_engine;
}

bool Engine::postTask(CefThreadId threadId, CefRefPtr<CefTask> task)
{
    if (!task) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_engine) {
        return false;
    }
    switch (threadId) {
    case TID_UI:
    case TID_RENDERER:
        // UI and renderer tasks are queued to the engine object's thread and run from its event
        // loop. The lambda holds its own reference to the task until it runs.
        return QMetaObject::invokeMethod(
            s_engine, [task]() { task->Execute(); }, Qt::QueuedConnection);
    case TID_IO:
        // IO tasks go to the engine's IO thread, and the result is whatever post reports.
        return s_engine->m_ioThread->post([task]() { task->Execute(); });
    }
    return false;
}

bool Engine::currentlyOn(CefThreadId threadId)
{
    const std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_engine) {
        return false;
    }
    switch (threadId) {
    case TID_UI:
    case TID_RENDERER:
        return QThread::currentThread() == s_engine->thread();
    case TID_IO:
        return QThread::currentThread() == s_engine->m_ioThread;
    }
    return false;
}

bool Engine::setSchemeHandlerFactory(
    const QString& scheme, const QString& domain, CefRefPtr<CefSchemeHandlerFactory> factory)
{
    const std::lock_guard<std::mutex> lock(s_mutex);
    return s_engine && s_engine->m_schemes.setFactory(scheme, domain, std::move(factory));
}

bool Engine::clearSchemeHandlerFactories()
{
    const std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_engine) {
        return false;
    }
    s_engine->m_schemes.clearFactories();
    return true;
}

const CefSettings& Engine::settings() const
{
    return m_settings;
}

CefRefPtr<CefApp> Engine::application() const
{
    return m_application;
}

EngineNetworkAccessManager* Engine::networkAccessManager() const
{
    return m_network;
}

EngineSchemeRegistry& Engine::schemeRegistry()
{
    return m_schemes;
}

void Engine::runOnIoThread(const std::function<void()>& work)
{
    m_ioThread->runAndWait(work);
}

QString Engine::userAgent() const
{
    return m_userAgent;
}

QString Engine::errorText(int errorCode) const
{
    // Looks up the text under the code in decimal, so -105 is looked up as "-105". It falls back
    // to the "default" text, which loadResources requires.
    return m_errorTexts.value(QString::number(errorCode), m_errorTexts.value(QStringLiteral("default")));
}

int Engine::nextBrowserId()
{
    // Increments before returning, so each call gives one more than the call before.
    return ++m_lastBrowserId;
}

QList<CefRefPtr<EngineBrowser>> Engine::browsers() const
{
    // Returns a copy, so callers can walk it while browsers are added or removed.
    return m_browsers;
}

void Engine::addBrowser(CefRefPtr<EngineBrowser> browser)
{
    m_browsers.append(std::move(browser));
}

// Removes only the first entry with that pointer. A pointer that is not in the list changes
// nothing.
void Engine::removeBrowser(EngineBrowser* browser)
{
    for (int i = 0; i < m_browsers.size(); ++i) {
        if (m_browsers[i].get() == browser) {
            m_browsers.removeAt(i);
            return;
        }
    }
}

// Reads three packs from the library's own folder, in this order. icudtl.dat names the locale and
// the default encoding, cef.pak gives the product token and user-agent pattern, and the locale's
// pack gives the error texts. Any failure leaves a message in error.
bool Engine::loadResources(QString& error)
{
    const QString folder = EngineModulePath::libraryFolder();
    if (folder.isEmpty()) {
        error = QStringLiteral("the engine library cannot find its own folder");
        return false;
    }
    const QDir dir(folder);
    EngineResourcePack localeData;
    if (!localeData.load(dir.filePath(QStringLiteral("icudtl.dat")), error)) {
        return false;
    }
    const QString locale = localeData.value(QStringLiteral("locale"));
    m_defaultTextEncoding = localeData.value(QStringLiteral("defaultTextEncoding"));
    // A locale containing a slash is refused, because it becomes part of a file path below.
    if (locale.isEmpty() || locale.contains(QLatin1Char('/')) || m_defaultTextEncoding.isEmpty()) {
        error = QStringLiteral("icudtl.dat names no usable locale and text encoding");
        return false;
    }

    EngineResourcePack resources;
    if (!resources.load(dir.filePath(QStringLiteral("cef.pak")), error)) {
        return false;
    }
    const QString product = resources.value(QStringLiteral("product"));
    const QString agentPattern = resources.value(QStringLiteral("userAgent"));
    if (product.isEmpty() || !agentPattern.contains(QLatin1String("%1"))) {
        error = QStringLiteral("cef.pak holds no product token or user-agent pattern");
        return false;
    }
    // A user agent in the settings is used as given. Otherwise the pattern's %1 gets
    // product_version, or the pack's product when product_version is empty.
    if (!m_settings.user_agent.empty()) {
        m_userAgent = QString::fromStdWString(m_settings.user_agent);
    } else {
        const QString token
            = m_settings.product_version.empty() ? product : QString::fromStdWString(m_settings.product_version);
        m_userAgent = agentPattern.arg(token);
    }

    EngineResourcePack texts;
    if (!texts.load(dir.filePath(QStringLiteral("locales/%1.pak").arg(locale)), error)) {
        return false;
    }
    if (!texts.contains(QStringLiteral("error.default"))) {
        error = QStringLiteral("the locale pack %1 holds no error texts").arg(locale);
        return false;
    }
    for (const QString& key : texts.keys()) {
        if (key.startsWith(QLatin1String("error."))) {
            // Keys lose their six-character "error." prefix, so "error.-105" is stored as "-105"
            // and "error.default" as "default", as errorText expects.
            m_errorTexts.insert(key.mid(6), texts.value(key));
        }
    }
    return true;
}

void Engine::applyGlobalSettings()
{
    QWebSettings* global = QWebSettings::globalSettings();
    // Scripts open windows only while they handle a click or a key of the user.
    global->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
    global->setAttribute(QWebSettings::JavascriptCanCloseWindows, true);
    global->setDefaultTextEncoding(m_defaultTextEncoding);
    // With a cache path, the folder is created and the icon database is made private before
    // persistent storage is switched on there.
    if (!m_settings.cache_path.empty()) {
        const QString path = QString::fromStdWString(m_settings.cache_path);
        QDir().mkpath(path);
        makePrivateFile(QDir(path).filePath(QStringLiteral("WebpageIcons.db")));
        QWebSettings::enablePersistentStorage(path);
    }
    const int port = m_settings.remote_debugging_port;
    // Only ports 1 to 65535 turn on developer extras and the developer-tools server. A port that
    // is taken only produces a warning.
    if (port > 0 && port <= 65535) {
        global->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
        m_devTools = new EngineDevToolsServer(*this, this);
        if (!m_devTools->listen(static_cast<quint16>(port)) && m_settings.log_severity != LOGSEVERITY_DISABLE) {
            qWarning("engine: the developer-tools port %d is taken", port);
        }
    }
}

// Closes each browser from a copy, since closing removes them from m_browsers. It then runs events
// in slices of up to 50 ms until the list is empty or five seconds have passed.
void Engine::closeAllBrowsers()
{
    const QList<CefRefPtr<EngineBrowser>> open = m_browsers;
    for (const CefRefPtr<EngineBrowser>& browser : open) {
        browser->close(true);
    }
    QElapsedTimer waited;
    waited.start();
    while (!m_browsers.isEmpty() && waited.elapsed() < kBrowserCloseWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Browsers that have not finished closing by then are destroyed outright.
    const QList<CefRefPtr<EngineBrowser>> left = m_browsers;
    for (const CefRefPtr<EngineBrowser>& browser : left) {
        browser->destroy();
    }
}
