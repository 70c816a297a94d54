// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** The product version of the installed Internet Explorer; empty when there is none. Any thread. */
QString installedInternetExplorerVersion();
