// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaCore.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include "client/interfaces/AbstractCcAppCore.h"
#include "client/notifications/AbstractCcAppNotificationsModule.h"
#include "client/notifications/CcAppJsNotificationsBridge.h"
#include "client/notifications/CcAppNotificationsModule.h"
#include "client/rpc/WBAResourceHandlerMgr.h"
#include "client/rpc/WbaFsRequestsHandlersFactory.h"
#include "client/rpc/WbaQcjModule.h"
#include "client/rpc/WbaSchemeHandlerFactoriesManager.h"
#include "client/rpc/WbaWebUiOrigin.h"
#include "client/settings/AppInfo.h"
#include "client/settings/CcAppFolders.h"
#include "client/settings/RunInfo.h"
#include "client/updates/LocalUiCleanup.h"
#include "client/wbahost/CcAppWbaApp.h"
#include "client/wbahost/CcAppWbaRpcRoot.h"
#include "client/wbahost/QtWbaNativeEventsFilter.h"
#include "client/wbahost/WbaBrowserWeakPtr.h"
#include "client/wbahost/WbaEntryLibrary.h"
#include "kescl/sql/SqlSettingsTable.h"
#include "platform/PrivateFiles.h"
#include "wba/EngineInfo.h"
#include "wba/Entry.h"
#include "wba/Settings.h"

namespace
{
constexpr std::int32_t kTestRemoteDebuggingPort = 4001;
}

CcAppWbaCore::CcAppWbaCore(const QSharedPointer<AbstractCcAppCore>& core, const QSharedPointer<RunInfo>& runInfo,
    const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
    const QSharedPointer<AbstractCcAppNotificationsModule>& notifications, QObject* parent)
    : AbstractCcAppWbaCore(parent)
    , m_entryLibrary(entryLibrary)
    , m_core(core)
    , m_runInfo(runInfo)
    , m_entry(entryLibrary ? entryLibrary->entry() : nullptr)
    , m_notifications(notifications)
{
    registerWbaBrowserWeakPtr();
    m_nativeEventsFilter = std::make_unique<QtWbaNativeEventsFilter>(m_entry);
    m_eventDispatcher = QAbstractEventDispatcher::instance();
    if (m_eventDispatcher) {
        m_eventDispatcher->installNativeEventFilter(m_nativeEventsFilter.get());
    }
}

CcAppWbaCore::~CcAppWbaCore()
{
    if (m_eventDispatcher) {
        m_eventDispatcher->removeNativeEventFilter(m_nativeEventsFilter.get());
    }
    m_nativeEventsFilter.reset();
    delete m_jsCallLog;
}

bool CcAppWbaCore::init(int, char**)
{
    return setUpLocalUi() && startBrowserEngine();
}

bool CcAppWbaCore::isEngineSubProcess() const
{
    return m_isSubProcess;
}

void CcAppWbaCore::shutdownEngine()
{
    m_qcjModule.reset();
    m_rpcRoot.reset();
    m_app.reset();
    // An engine that never started, or served a sub-process, has nothing to stop.
    if (!m_engineStarted || !m_entry) {
        return;
    }
    m_engineStarted = false;
    m_entry->Shutdown();
}

QString CcAppWbaCore::engineShortName() const
{
    return QString::fromStdWString(engineInfo().shortName);
}

QString CcAppWbaCore::engineVersion() const
{
    return QString::fromStdWString(engineInfo().version);
}

WBA::Entry* CcAppWbaCore::wbaEntry() const
{
    return m_entry;
}

WBA::EngineInfo CcAppWbaCore::engineInfo() const
{
    WBA::EngineInfo info;
    if (m_entry) {
        m_entry->GetEngineInfo(info);
    }
    return info;
}

bool CcAppWbaCore::isJsCallLogEnabled() const
{
    return m_jsCallLog != nullptr;
}

QString CcAppWbaCore::webUiScheme() const
{
    return m_webUiScheme;
}

QSharedPointer<RPCObject> CcAppWbaCore::rpcRoot() const
{
    return m_rpcRoot;
}

void CcAppWbaCore::setWebUiSettingsTable(const QSharedPointer<SqlSettingsTable>& table)
{
    m_settingsTable = table;
}

void CcAppWbaCore::onDebugLog(const QString& text)
{
    if (!m_jsCallLog) {
        return;
    }
    m_jsCallLog->write(text.toUtf8());
    // A crash must not take the last calls with it.
    m_jsCallLog->flush();
}

bool CcAppWbaCore::setUpLocalUi()
{
    const QString logFileName = jsCallsLogFileName();
    if (!logFileName.isEmpty()) {
        auto* file = new QFile(logFileName);
        if (file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_jsCallLog = file;
        } else {
            delete file;
        }
    }
    m_webUiScheme = QUrl(webUiBaseUrl()).scheme();

    QSharedPointer<AbstractCcAppJsNotifications> notifications;
    const QSharedPointer<AbstractCcAppNotificationsModule> module = m_notifications.toStrongRef();
    if (const auto* notificationsModule = qobject_cast<const CcAppNotificationsModule*>(module.data())) {
        notifications = QSharedPointer<CcAppJsNotificationsBridge>::create(*notificationsModule);
    }
    m_rpcRoot = QSharedPointer<CcAppWbaRpcRoot>::create(notifications, m_settingsTable);

    // The scheme and its factories are registered before the engine starts, which takes them then.
    m_qcjModule = std::make_shared<WbaQcjModule>(m_entry, m_rpcRoot, m_webUiScheme, isJsCallLogEnabled());
    // Only the web UI's own pages may call the program or read its files, never a page it went
    // on to, nor a frame of another site inside it.
    const QUrl webUiUrl(webUiBaseUrl());
    m_qcjModule->setWebUiUrl(webUiUrl);
    if (isJsCallLogEnabled()) {
        connect(m_qcjModule->resourceHandlerMgr().data(), &WBAResourceHandlerMgr::debugLog, this,
            &CcAppWbaCore::onDebugLog);
    }
    const CcAppFolders folders;
    // A per-user copy no newer than the one the new version ships would hide the shipped files.
    if (m_runInfo && m_runInfo->isNewVersionRun()) {
        removeOutdatedLocalUi(folders.onlineUiDir(), folders.appOnlineUiDir());
    }
    const auto files = std::make_shared<WbaFsRequestsHandlersFactory>();
    files->setWebUiOrigin(WbaWebUiOrigin(webUiUrl));
    files->add(QStringLiteral("local_ui"), QDir(folders.onlineUiDir()));
    files->addFallback(QDir(folders.onlineUiDir()), QDir(folders.appOnlineUiDir()));
    m_qcjModule->factoriesManager()->add(files);
    return true;
}

bool CcAppWbaCore::startBrowserEngine()
{
    if (!m_entry) {
        return false;
    }
    // The engine needs no handle of the program's own module here.
    const std::shared_ptr<WBA::MainArgs> mainArgs = m_entry->CreateMainArgs(nullptr);
    m_app = std::make_shared<CcAppWbaApp>();
    const std::int32_t code = m_entry->ExecuteProcess(mainArgs, m_app);
    if (code >= 0) {
        m_isSubProcess = true;
        return true;
    }
    const std::shared_ptr<WBA::Settings> settings = m_entry->CreateSettings();
    if (!settings) {
        return false;
    }
    settings->SetProductVersion(appUserAgent().toStdWString());
    const QString cachePath = QDir(CcAppFolders().appDataDir()).filePath(QStringLiteral("wbacache"));
    // The engine keeps the pages' storage there, which is the user's own, as the rest of the folder.
    if (!PrivateFiles::makeFolder(cachePath)) {
        qWarning("Failed to restrict access to the browser engine's cache");
    }
    // The engine's web kit also keeps files in the program's cache folder, which it makes with
    // the default mode: made private first, like the data folders.
    if (!PrivateFiles::makeFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))) {
        qWarning("Failed to restrict access to the program's cache folder");
    }
    settings->SetCachePath(QDir::toNativeSeparators(cachePath).toStdWString());
    if (isTestVersion()) {
        settings->SetRemoteDebuggingPort(kTestRemoteDebuggingPort);
    }
    m_engineStarted = m_entry->Initialize(mainArgs, settings, m_app);
    return m_engineStarted;
}
