// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

#include <QString>

#include "client/crash/AbstractCrashCatcher.h"

namespace FaultCourier
{
/**
 * tavdesk's crash handler: while it lives, a crash writes a minidump and starts faultcourier to
 * report it, then ends the process with exit code 1. Everything the crash path needs is prepared
 * here, as a crashed process must not allocate. Made and destroyed by main on the main thread.
 */
class Handler
{
public:
    /**
     * dumpFolder receives the minidumps; enabled off means no reporter is ever started;
     * faultCourierName names the reporter program; addAppPath passes this program so the reporter
     * can restart it.
     */
    Handler(const QString& dumpFolder, bool enabled, const QString& faultCourierName, const QString& uploadUrl,
        const QString& appName, const QString& appVersion, bool addAppPath);
    virtual ~Handler();
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    /** The reporter beside the program, then in ../libexec, else the bare name for a program search. */
    static QString faultCourierPath(const QString& name);
    /** The operating system: its family first, then the distribution ("Linux Debian GNU/Linux 12 (bookworm)"). */
    static QString crashOsName();
    /** Whether a crash would be caught: the catcher is installed. */
    bool isInstalled() const;

private:
    static bool onDumpWritten(const AbstractCrashCatcher::CrashInfo& info, void* context);

    std::unique_ptr<AbstractCrashCatcher> m_catcher;
    std::string m_reporterPath;
    std::string m_uploadUrl;
    std::string m_appPath;
    bool m_haveAppPath = false;
    std::string m_appName;
    std::string m_appVersion;
    std::string m_appPlatform;
    std::string m_os;
};
} // namespace FaultCourier
