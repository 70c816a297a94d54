// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/BrowserEngineInstallerUrl.h"

#include <QString>

#include "client/settings/AppInfo.h"

namespace
{
const QString kDownloadHost = QStringLiteral("downloads.tavora.example");
const QString kEngineVersion = QStringLiteral("3.2704.1434.gec3e9ed");
const QString kArchitecture = QStringLiteral("x64");
} // namespace

QUrl browserEngineInstallerUrl()
{
    // Only a test version may be moved to another download host: a user's program fetches the
    // program it runs from nowhere else.
    const QString testHost = testSetting(QStringLiteral("downloadHost"));
    const QString host = testHost.isEmpty() ? kDownloadHost : testHost;
    const QString fileName = QStringLiteral("cef_%1_%2.exe").arg(kEngineVersion, kArchitecture);
    return QUrl(QStringLiteral("https://") + host + QStringLiteral("/cef/") + fileName);
}
