// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "InternetExplorerVersion.h"

QString installedInternetExplorerVersion()
{
    // TODO(#4): read it from the version block of the installed Internet Explorer.
    return QString();
}
