// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractDownloadModule.h"

#include "corelink/AbstractDownload.h"

AbstractDownloadModule::AbstractDownloadModule(QObject* parent)
    : QtAbstractComplexModule(parent)
{
}

// Default: a module that does not override this never claims to continue another module's
// download.
bool AbstractDownloadModule::supportedSource(const AbstractDownload* /*download*/) const
{
    return false;
}

// Default: an empty state, meaning nothing to report.
QByteArray AbstractDownloadModule::state() const
{
    return QByteArray();
}
