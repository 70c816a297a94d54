// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/crash/Handler.h"

#include <atomic>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include "client/crash/CrashReporterCommandLine.h"

namespace
{
// Read by the crash callback on whichever thread crashed; atomic for that reason.
std::atomic<bool> g_enabled {false};

// toStdString converts to UTF-8.
std::string utf8(const QString& text)
{
    return text.toStdString();
}
} // namespace

namespace FaultCourier
{

Handler::Handler(const QString& dumpFolder, bool enabled, const QString& faultCourierName, const QString& uploadUrl,
    const QString& appName, const QString& appVersion, bool addAppPath)
{
    // Each text is converted here, so onDumpWritten only reads c_str() of these members and
    // allocates nothing.
    g_enabled = enabled;
    m_reporterPath = utf8(faultCourierPath(faultCourierName));
    m_appVersion = utf8(appVersion);
    // Gives "x64".
    m_appPlatform = utf8(QStringLiteral("x%1").arg(64));
    m_os = utf8(crashOsName());
    if (addAppPath) {
        m_appPath = utf8(QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath());
        // An empty path counts as absent, so no --appPath is passed.
        m_haveAppPath = !m_appPath.empty();
    }
    m_uploadUrl = utf8(uploadUrl);
    m_appName = utf8(appName);
    // Installed last: a crash from now on finds every text in place.
    m_catcher = AbstractCrashCatcher::create(dumpFolder, &Handler::onDumpWritten, this);
}

Handler::~Handler()
{
    // m_catcher is declared first and so would be destroyed last; resetting it here uninstalls the
    // catcher before the strings its callback reads are freed.
    m_catcher.reset();
}

QString Handler::faultCourierPath(const QString& name)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    // Found nowhere, the bare name is returned, and execvp in the catcher then searches PATH for
    // it.
    const QString beside = QStringLiteral("%1/%2").arg(programFolder, name);
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    const QString libexec = QStringLiteral("%1/../libexec/%2").arg(programFolder, name);
    if (QFileInfo::exists(libexec)) {
        return libexec;
    }
    return name;
}

QString Handler::crashOsName()
{
    // The family first: reports group by the first word, and the distribution and its version follow.
    const QString family = QStringLiteral("Linux");
    const QString distribution = QSysInfo::prettyProductName();
    // For example, "Debian GNU/Linux 12" becomes "Linux Debian GNU/Linux 12", a name that already
    // starts with "Linux" is kept, and an empty one gives "Linux".
    if (distribution.isEmpty() || distribution.startsWith(family)) {
        return distribution.isEmpty() ? family : distribution;
    }
    return family + QLatin1Char(' ') + distribution;
}

bool Handler::isInstalled() const
{
    return m_catcher != nullptr;
}

bool Handler::onDumpWritten(const AbstractCrashCatcher::CrashInfo& info, void* context)
{
    const auto* handler = static_cast<const Handler*>(context);
    // The catcher ignores this return value and re-raises the signal after the callback either
    // way.
    if (!info.dumpWritten || !g_enabled || handler->m_reporterPath.empty() || !handler->m_catcher) {
        return false;
    }
    CrashReporterCommandLine::Parts parts;
    parts.reporterPath = handler->m_reporterPath.c_str();
    parts.dumpFolder = info.dumpFolder;
    parts.dumpId = info.dumpId;
    parts.url = handler->m_uploadUrl.c_str();
    parts.appPath = handler->m_haveAppPath ? handler->m_appPath.c_str() : nullptr;
    parts.appName = handler->m_appName.c_str();
    parts.appVersion = handler->m_appVersion.c_str();
    parts.appPlatform = handler->m_appPlatform.c_str();
    parts.os = handler->m_os.c_str();
    parts.faultModule = info.faultModule;
    parts.crashOffset = info.crashOffset;
    // About 4 KB plus the argv array, placed on the crashed thread's alternate stack.
    CrashReporterCommandLine commandLine;
    // The process ends here only when the reporter was started. Otherwise the catcher's handler
    // re-raises the crash signal.
    if (commandLine.build(parts) && handler->m_catcher->startReporter(commandLine.argv())) {
        // The reporter owns the dump from now on.
        handler->m_catcher->endProcess();
    }
    return true;
}

} // namespace FaultCourier
