// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/BrowserEngineInstallerUrl.h"

#include <QString>

namespace
{
const QString kDownloadHost = QStringLiteral("https://downloads.tavora.example");
const QString kEngineVersion = QStringLiteral("3.2704.1434.gec3e9ed");
const QString kArchitecture = QStringLiteral("x64");
} // namespace

QUrl browserEngineInstallerUrl()
{
    const QString fileName = QStringLiteral("cef_%1_%2.exe").arg(kEngineVersion, kArchitecture);
    return QUrl(kDownloadHost + QStringLiteral("/cef/") + fileName);
}
