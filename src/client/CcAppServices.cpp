// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppServices.h"

#include <utility>

#include <QGuiApplication>
#include <QStandardPaths>

#include "client/CcAppCore.h"
#include "client/CcAppMainWindow.h"
#include "client/CcAppMainWindowManager.h"
#include "client/CcAppModuleUpdater.h"
#include "client/CcAppRunStats.h"
#include "client/CcAppTrayIcon.h"
#include "client/ComInitializer.h"
#include "client/UniversalAppFeaturesLibrary.h"
#include "client/crash/CrashDumpFolder.h"
#include "client/crash/Handler.h"
#include "client/interfaces/AbstractCcAppCore.h"
#include "client/interfaces/AbstractCcAppMainWindow.h"
#include "client/interfaces/AbstractCcAppMainWindowManager.h"
#include "client/interfaces/AbstractCcAppModuleUpdater.h"
#include "client/interfaces/AbstractCcAppRunStats.h"
#include "client/interfaces/AbstractCcAppTrayIcon.h"
#include "client/notifications/AbstractCcAppNotificationsModule.h"
#include "client/notifications/CcAppNotificationsModule.h"
#include "client/notifications/WidgetActiveStateTracker.h"
#include "client/settings/AppInfo.h"
#include "client/updates/LocalUiModuleManager.h"
#include "client/wbahost/AbstractCcAppWbaCore.h"
#include "client/wbahost/AbstractCcAppWbaModuleChecker.h"
#include "client/wbahost/CcAppWbaCore.h"
#include "client/wbahost/CcAppWbaModuleChecker.h"
#include "client/wbahost/WbaEntryLibrary.h"
#include "kescl/instance/QtAppStateManager.h"
#include "kescl/sql/SqlSettingsTable.h"
#include "platform/AbstractRegisteredWindowMessages.h"

namespace
{
const QString kCrashReportUrl = QStringLiteral("https://crash.tavora.example/dump.php");

// Tests send the reports to a server of their own, in test mode only.
QString crashReportUrl()
{
    const QString overridden = qEnvironmentVariable("TAV_CRASH_REPORT_URL");
    return !overridden.isEmpty() && isTestVersion() ? overridden : kCrashReportUrl;
}
} // namespace

// A service that is not part of this build yet answers null: the start goes on without it.

std::shared_ptr<FaultCourier::Handler> CcAppServices::installCrashHandler()
{
    const QString dumpFolder
        = privateDumpFolder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    if (dumpFolder.isEmpty()) {
        qWarning("No private folder for crash dumps: crashes will not be reported");
    }
    // The program's version is passed as such: on Linux Qt knows no version of the program file.
    return std::make_shared<FaultCourier::Handler>(
        dumpFolder, true, QStringLiteral("faultcourier"), crashReportUrl(), productName(), appVersionString(), true);
}

std::shared_ptr<ComInitializer> CcAppServices::initializeCom()
{
    auto com = std::make_shared<ComInitializer>(UniversalAppFeaturesLibrary::defaultFileName());
    com->initialize();
    return com;
}

QSharedPointer<AbstractCcAppMainWindowManager> CcAppServices::createMainWindowManager()
{
    return QSharedPointer<CcAppMainWindowManager>::create();
}

QSharedPointer<AbstractAppStateManager> CcAppServices::createAppStateManager(const QString& key)
{
    return QSharedPointer<QtAppStateManager>::create(key);
}

bool CcAppServices::activateRunningInstance()
{
    // The running instance's main window carries the product name as its title.
    const std::unique_ptr<AbstractRegisteredWindowMessages> messages = AbstractRegisteredWindowMessages::create();
    if (!messages || !messages->findMainWindow(productName())) {
        return false;
    }
    messages->broadcast(showMainWindowMessage());
    return true;
}

QSharedPointer<AbstractCcAppCore> CcAppServices::createCore()
{
    return QSharedPointer<CcAppCore>::create();
}

QSharedPointer<AbstractCcAppModuleUpdater> CcAppServices::createModuleUpdater(
    const QSharedPointer<AbstractCcAppCore>& core)
{
    const QSharedPointer<CcAppCore> appCore = core.objectCast<CcAppCore>();
    if (!appCore) {
        return {};
    }
    const auto localUiModule = std::make_shared<LocalUiModuleManager>(appCore->folders());
    return QSharedPointer<CcAppModuleUpdater>::create(appCore, appCore->programModule(), localUiModule);
}

QSharedPointer<AbstractCcAppRunStats> CcAppServices::createRunStats(const QSharedPointer<AbstractCcAppCore>& core)
{
    return QSharedPointer<CcAppRunStats>::create(core ? core->downloadFactory() : nullptr);
}

QSharedPointer<AbstractCcAppTrayIcon> CcAppServices::createTrayIcon()
{
    return QSharedPointer<CcAppTrayIcon>::create();
}

QSharedPointer<AbstractCcAppNotificationsModule> CcAppServices::createNotificationsModule(
    const QSharedPointer<AbstractCcAppTrayIcon>& trayIcon, ComInitializer* com)
{
    auto module = QSharedPointer<CcAppNotificationsModule>::create(trayIcon ? trayIcon->trayIcon() : nullptr);
    // Toasts appear under the product's name. Without the universal-app library no toast id is
    // given, and the module shows balloons on the tray icon.
    if (com && com->features()) {
        module->setToastAppId(productName().toStdWString(), com->features());
    }
    return module;
}

std::shared_ptr<WbaEntryLibrary> CcAppServices::createWbaEntryLibrary()
{
    return std::make_shared<WbaEntryLibrary>(WbaEntryLibrary::defaultFileName());
}

AbstractCcAppWbaModuleChecker* CcAppServices::createWbaModuleChecker(
    const std::shared_ptr<WbaEntryLibrary>& entryLibrary, const QSharedPointer<AbstractCcAppCore>& core,
    const QSharedPointer<AbstractCcAppMainWindowManager>& mainWindowManager, QObject* parent)
{
    return new CcAppWbaModuleChecker(entryLibrary, core, mainWindowManager, parent);
}

QSharedPointer<AbstractCcAppWbaCore> CcAppServices::createWbaCore(const QSharedPointer<AbstractCcAppCore>& core,
    const QSharedPointer<RunInfo>& runInfo, const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
    const QSharedPointer<AbstractCcAppNotificationsModule>& notifications)
{
    const auto wbaCore = QSharedPointer<CcAppWbaCore>::create(core, runInfo, entryLibrary, notifications);
    if (core) {
        wbaCore->setWebUiSettingsTable(core->webUiSettingsTable());
    }
    return wbaCore;
}

QSharedPointer<AbstractCcAppMainWindow> CcAppServices::createMainWindow(
    const QSharedPointer<AbstractCcAppWbaCore>& wbaCore)
{
    const QSharedPointer<CcAppWbaCore> core = wbaCore.objectCast<CcAppWbaCore>();
    if (!core) {
        return {};
    }
    // Only a window on a real X display can be found and reached by other instances.
    std::unique_ptr<AbstractRegisteredWindowMessages> windowMessages;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        windowMessages = AbstractRegisteredWindowMessages::create();
    }
    return QSharedPointer<CcAppMainWindow>::create(core, std::move(windowMessages));
}

AbstractWidgetActiveStateTracker* CcAppServices::createActiveStateTracker(AbstractCcAppMainWindow* mainWindow)
{
    // Visible counts as active: a window the user left open in the background is still in use.
    return new WidgetActiveStateTracker(mainWindow, true, mainWindow);
}
