// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QtGlobal>

/** A module's offered update and how far its pipeline had come, as kept in the "UpdatesManagers" table. */
struct AppUpdateManagerPersistState
{
    QString currentVersion;
    qint32 stage = 0;
    qint32 state = 0;
    QString info;
    QString file;
    qint32 initiator = 0;
    qint32 initiatorId = 0;
};
