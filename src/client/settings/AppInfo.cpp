// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/settings/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPair>
#include <QSettings>
#include <QStringList>
#include <QSysInfo>
#include <QUuid>
#include <QVector>

#include "client/settings/AppSettings.h"
#include "client/settings/InternetExplorerVersion.h"
#include "kescl/version/AppVersion.h"
#include "platform/AbstractAppAutorunManager.h"
#include "platform/PrivateFiles.h"
#include "wba/EngineInfo.h"

namespace
{
constexpr int kVersionParts[] = {0, 1, 0, 29};
const QString kProductName = QStringLiteral("Tavora");
const QString kShowMainWindowMessage = QStringLiteral("4D3B098D-8C8B-43A0-ADEE-A4128D621956");
const QString kServiceUrl = QStringLiteral("https://app.tavora.example");
const QString kStartPath = QStringLiteral("/desktop_init/");
const QString kUnsupportedPath = QStringLiteral("/desktop_init/unsupported");

// Unreserved characters are kept and the rest are escaped, so "a b" becomes "a%20b" and a braced
// UUID's "{" becomes "%7B".
QString percentEncoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Internet Explorer's per-user settings of the Internet zone live, in place of the registry key
// HKEY_CURRENT_USER "Software\Microsoft\Windows\CurrentVersion\Internet Settings\Zones\3", in a settings
// file laid out as Qt lays out our own key: $XDG_CONFIG_HOME/Microsoft/Windows.conf (by default
// ~/.config/Microsoft/Windows.conf), group "CurrentVersion/Internet Settings/Zones/3". Its value "1400"
// is the zone's scripting policy.
uint internetZoneScriptingPolicy()
{
    QSettings zone(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Microsoft"), QStringLiteral("Windows"));
    // Only the user's own file is read, not system-wide or organisation-wide files with the same
    // keys.
    zone.setFallbacksEnabled(false);
    // Absent or unreadable, the policy reads as 0: scripting allowed.
    return zone.value(QStringLiteral("CurrentVersion/Internet Settings/Zones/3/1400")).toUInt();
}
} // namespace

QString productName()
{
    return kProductName;
}

QString showMainWindowMessage()
{
    return kShowMainWindowMessage;
}

QString appVersionString()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(kVersionParts[0])
        .arg(kVersionParts[1])
        .arg(kVersionParts[2])
        .arg(kVersionParts[3]);
}

QString appUserAgent()
{
    return kProductName + QLatin1Char('/') + appVersionString() + QStringLiteral(" 64bit");
}

QString networkUserAgent()
{
    // Example: an installed version of "11.0" appends " (IE/11.0)".
    return appUserAgent() + QStringLiteral(" (IE/%1)").arg(installedInternetExplorerVersion());
}

QString installUuid()
{
    // Empty until createInstallUuid() has stored one.
    return QSettings().value(QStringLiteral("uuid")).toString();
}

QString createInstallUuid()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithBraces);
    QSettings settings;
    settings.setValue(QStringLiteral("uuid"), uuid);
    // Written to disk at once rather than left for QSettings' deferred save.
    settings.sync();
    return uuid;
}

std::unique_ptr<AbstractAppAutorunManager> makeAutorunManager()
{
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    // The rule starts this same executable with "--autorun", so the program can tell an autorun
    // start apart.
    return AbstractAppAutorunManager::create(kProductName, {program, QStringLiteral("--autorun")});
}

bool setAutorunEnabled(bool enabled)
{
    const std::unique_ptr<AbstractAppAutorunManager> manager = makeAutorunManager();
    // Where no manager can be made, autorun reads as off and cannot be switched on.
    return manager && manager->setEnabled(enabled);
}

bool isAutorunEnabled()
{
    const std::unique_ptr<AbstractAppAutorunManager> manager = makeAutorunManager();
    return manager && manager->isEnabled();
}

bool isTestVersion()
{
    return QSettings().value(QStringLiteral("testVersion"), false).toBool();
}

QString testSetting(const QString& key)
{
    // Outside a test version every override key reads as empty, so the defaults below apply.
    return isTestVersion() ? QSettings().value(key).toString() : QString();
}

QString jsCallsLogFileName()
{
    return testSetting(QStringLiteral("jsCallsLogFileName"));
}

QString serviceBaseUrl()
{
    const QString host = testSetting(QStringLiteral("serviceHost"));
    // The override names only a host; the scheme is always https.
    return host.isEmpty() ? kServiceUrl : QStringLiteral("https://") + host;
}

QString webUiBaseUrl()
{
    const QString url = testSetting(QStringLiteral("webUiUrl"));
    // The override is a whole URL and replaces the service URL plus start path.
    return url.isEmpty() ? serviceBaseUrl() + kStartPath : url;
}

QUrl webUiStartUrl(const WBA::EngineInfo& engine)
{
    // With the IE engine and no usable IE, the service's unsupported page is loaded instead of the
    // web UI.
    const bool unsupported = isIeEngine(engine) && !isInternetExplorerUsable();
    QUrl url(unsupported ? serviceBaseUrl() + kUnsupportedPath : webUiBaseUrl());
    QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty()) {
        query += QLatin1Char('&');
    }
    // Appended after any query already present, for example "a=1" becomes "a=1&uuid=%7B...%7D".
    query += QStringLiteral("uuid=") + percentEncoded(installUuid());
    // StrictMode, since the query is already percent-encoded and must be taken as it stands.
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QString serverGetParameters()
{
    const AppSettings settings;
    // Each key carries its own separator, the first one none, so the loop simply concatenates
    // them; only the values are encoded.
    const QVector<QPair<QString, QString>> parameters = {
        {QStringLiteral("os="), QSysInfo::productType()},
        {QStringLiteral("&osversion="), QSysInfo::productVersion()},
        {QStringLiteral("&osarchitecture="), QSysInfo::currentCpuArchitecture()},
        {QStringLiteral("&architecture="), QSysInfo::buildCpuArchitecture()},
        {QStringLiteral("&version="), appVersionString()},
        {QStringLiteral("&uuid="), settings.uuid()},
        {QStringLiteral("&locale="), QLocale::system().name()},
        {QStringLiteral("&bundleName="), settings.bundleName()},
        {QStringLiteral("&bundleUuid="), settings.bundleUuid()},
    };
    QString query;
    for (const auto& parameter : parameters) {
        query += parameter.first + percentEncoded(parameter.second);
    }
    if (isTestVersion()) {
        query += QStringLiteral("&testVersion=1");
    }
    return query;
}

bool isInternetExplorerUsable()
{
    return isInternetExplorerUsable(installedInternetExplorerVersion());
}

bool isInternetExplorerUsable(const QString& ieVersion)
{
    AppVersion installed;
    AppVersion required;
    installed.fromString(ieVersion.toStdString());
    required.fromString("11.0");
    // Any version below 11.0 is not usable, whatever the zone's policy says.
    if (installed.compare(required, false) < 0) {
        return false;
    }
    // A policy of 0 is needed; any other value means the web UI's scripts cannot run.
    return internetZoneScriptingPolicy() == 0;
}

bool isIeEngine(const WBA::EngineInfo& engine)
{
    return engine.shortName == L"IE";
}

bool secureSettingsFile()
{
    // Settings are saved through a new file that takes over the permissions of the one it
    // replaces, so the file only has to exist with the right ones before the first save.
    const QString path = QSettings().fileName();
    // The folder comes first, and if it cannot be made the file is not attempted.
    return PrivateFiles::makeFolder(QFileInfo(path).absolutePath()) && PrivateFiles::makeFile(path);
}
