// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/settings/RunInfo.h"

#include <QSettings>

#include "client/settings/AppInfo.h"

namespace
{
const QString kLastVersionRun = QStringLiteral("LastVersionRun");
const QString kFirstRun = QStringLiteral("FirstRun");
} // namespace

RunInfo::RunInfo()
{
    QSettings settings;
    m_newVersionRun = settings.value(kLastVersionRun, QString()).toString() != appVersionString();
    // A run of the same version as last time is never a first run, whatever was stored.
    if (m_newVersionRun) {
        m_firstRun = settings.value(kFirstRun, false).toBool();
    }
}

bool RunInfo::isNewVersionRun() const
{
    return m_newVersionRun;
}

bool RunInfo::isFirstRun() const
{
    return m_firstRun;
}

void RunInfo::setFirstRun()
{
    m_firstRun = true;
    QSettings().setValue(kFirstRun, true);
}

void RunInfo::commit()
{
    QSettings settings;
    if (m_newVersionRun) {
        settings.setValue(kLastVersionRun, appVersionString());
        m_newVersionRun = false;
    }
    if (m_firstRun) {
        settings.setValue(kFirstRun, false);
        m_firstRun = false;
    }
}
