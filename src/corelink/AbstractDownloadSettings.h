// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** Settings a downloads pack passes on to every download; their meaning is the plug-in's. */
struct AbstractDownloadSettings
{
    QString profileName;
    bool enabled = false;
};
