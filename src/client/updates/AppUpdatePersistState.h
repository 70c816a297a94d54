// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QDateTime>
#include <QtGlobal>

/** A module's check times and install mark as kept in the "Updates" table; null times mean never. */
struct AppUpdatePersistState
{
    /** Flags bit: the last install failed and is to be retried at the next start. */
    static constexpr quint32 kInstallFailed = 0x1;

    QDateTime lastCheckTime;
    QDateTime lastSuccCheckTime;
    QDateTime lastFailedCheckTime;
    quint32 flags = 0;
};
