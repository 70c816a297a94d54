// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractDownload.h"

AbstractDownload::AbstractDownload(qint64 id, QObject* parent)
    : AbstractNetworkConsumerWithExtraTasks(parent)
    , m_id(id)
{
}

qint64 AbstractDownload::id() const
{
    return m_id;
}

AbstractDownloadResourceVersionSelector* AbstractDownload::resourceVersionSelector()
{
    // The default offers no version choice, so callers must accept null.
    return nullptr;
}

bool AbstractDownload::setupBySourceDownload(QSharedPointer<AbstractDownload> /*source*/)
{
    // The default takes over nothing: source is ignored and this download stays unchanged.
    return false;
}
