// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QStringList>

/**
 * faultcourier's command line: the nine switches the crash handler writes, each followed by its
 * value. Parse errors (unknown switches, missing values) are ignored. A plain value; any thread.
 */
class FaultCourierCommandLine
{
public:
    /** Reads arguments, the program's name first, as QCoreApplication::arguments gives them. */
    void parse(const QStringList& arguments);
    /** Whether one of the values the report cannot do without is empty. */
    bool lacksRequiredValue() const;

    QString dumpPath;
    QString url;
    QString appPath;
    QString appName;
    QString appVersion;
    QString appPlatform;
    QString os;
    QString faultModule;
    QString crashAddress;
};
