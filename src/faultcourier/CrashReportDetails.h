// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** What the report's details file says about one crash. A plain record; any thread. */
struct CrashReportDetails
{
    /** The crashed program's name with its system family in parentheses, "Tavora (Debian)". */
    QString appName;
    QString appVersion;
    QString appPlatform;
    QString os;
    /** What the user wrote about the actions that led to the error. */
    QString description;
    /** Empty when the module of the fault is unknown; then no address is written either. */
    QString faultModule;
    QString crashAddress;
};
