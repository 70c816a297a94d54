// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/CorelinkMetaTypes.h"

#include "corelink/AbstractDownloadEnums.h"
#include "corelink/AbstractNewDownloadsRequestJob.h"
#include "corelink/QtConnectionsMap.h"

void registerCorelinkMetaTypes()
{
    // Thread-safe once: the first consumer may be made on any thread.
    static const bool registered = []() {
        qRegisterMetaType<QtConnectionsMap>("QtConnectionsMap");
        qRegisterMetaType<AbstractDownloadCommand>("AbstractDownloadCommand");
        qRegisterMetaType<AbstractNewDownloadsRequestJob>("AbstractNewDownloadsRequestJob");
        return true;
    }();
    Q_UNUSED(registered)
}
