// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>
#include <QUrl>

class AbstractAppAutorunManager;

namespace WBA
{
struct EngineInfo;
} // namespace WBA

// What tavdesk says about itself and keeps per user in its settings. Each call opens a fresh
// settings object, so a value written anywhere in the program is seen at once; any thread.

/** "Tavora": the application name, the main window's title and the name in the program's texts. */
QString productName();
/** The window message that asks the running instance to show its main window. */
QString showMainWindowMessage();

/** The program version, "0.1.0.29". */
QString appVersionString();
/** "Tavora/0.1.0.29 64bit": the product version the browser engine is given. */
QString appUserAgent();
/** appUserAgent and " (IE/%1)" with the installed Internet Explorer version: sent to the service. */
QString networkUserAgent();

/** The installation id (settings "uuid"); empty when none was made yet. */
QString installUuid();
/** Makes a new braced installation id, stores it as "uuid" and returns it. */
QString createInstallUuid();

/** The start-at-log-on manager of this program: it starts the program with "--autorun". */
std::unique_ptr<AbstractAppAutorunManager> makeAutorunManager();
bool setAutorunEnabled(bool enabled);
bool isAutorunEnabled();

/** Test mode (settings "testVersion"): it unlocks "webUiUrl", the JavaScript call log and more. */
bool isTestVersion();
/** The settings' key as text in test mode; empty outside it, where a user's program honours none. */
QString testSetting(const QString& key);
/** The JavaScript call log file (settings "jsCallsLogFileName"); empty outside test mode. */
QString jsCallsLogFileName();
/**
 * The service's address without a path: "https://app.tavora.example", in test mode "https://" and
 * the settings' "serviceHost" (host and port) when set.
 */
QString serviceBaseUrl();
/** The web UI's address: in test mode "webUiUrl" when set, else the service's "/desktop_init/". */
QString webUiBaseUrl();
/**
 * The address the main window's browser starts with: the web UI's, or the service's page for an
 * unusable Internet Explorer; with "uuid=" and the installation id added to its query.
 */
QUrl webUiStartUrl(const WBA::EngineInfo& engine);
/** The query every service request carries, without the leading "?". */
QString serverGetParameters();

/** Whether the installed Internet Explorer can show the web UI. */
bool isInternetExplorerUsable();
/** Whether Internet Explorer of ieVersion can: version 11 or later, scripting not switched off. */
bool isInternetExplorerUsable(const QString& ieVersion);
/** Whether the bound browser engine is Internet Explorer. */
bool isIeEngine(const WBA::EngineInfo& engine);

/**
 * Makes the settings file readable and writable by its owner alone, creating it empty when it
 * does not exist yet: it holds the account password. Called before anything writes settings.
 */
bool secureSettingsFile();
