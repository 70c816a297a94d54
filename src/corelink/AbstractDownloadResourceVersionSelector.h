// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QStringList>

#include "corelink/CorelinkExport.h"

/** Picks which version of a resource a download fetches, where a source offers several. */
class CORELINK_EXPORT AbstractDownloadResourceVersionSelector
{
public:
    AbstractDownloadResourceVersionSelector() = default;
    AbstractDownloadResourceVersionSelector(const AbstractDownloadResourceVersionSelector&) = default;
    AbstractDownloadResourceVersionSelector& operator=(const AbstractDownloadResourceVersionSelector&) = default;
    virtual ~AbstractDownloadResourceVersionSelector();

    /** The versions the source offers. */
    virtual QStringList availableVersions() const = 0;
    /** The version chosen now; empty for the source's default. */
    virtual QString selectedVersion() const = 0;
    /** Chooses a version; false when the source does not offer it. */
    virtual bool selectVersion(const QString& version) = 0;
};
