// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/settings/InternetExplorerVersion.h"

#include "kescl/version/kesInternetExplorerVersion.h"

QString installedInternetExplorerVersion()
{
    kesInternetExplorerVersion installed;
    // A failed read gives empty text, which callers take to mean that no Internet Explorer is
    // installed.
    if (!installed.readInstalled()) {
        return QString();
    }
    // The std::string is taken as UTF-8 by QString::fromStdString.
    return QString::fromStdString(installed.productVersion);
}
