// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/StandardDownloadFactory.h"

#include "corelink/AbstractDownloadModule.h"
#include "corelink/AbstractNetworkAccessChief.h"

StandardDownloadFactory::StandardDownloadFactory(AbstractDownloadModule* module,
    const QSharedPointer<AbstractNetworkAccessChief>& chief, const QSharedPointer<IdCounter>& idCounter,
    QObject* parent)
    : AbstractDownloadFactory(parent)
    , m_module(module)
    , m_chief(chief)
    , m_idCounter(idCounter ? idCounter : QSharedPointer<IdCounter>::create(0))
{
}

StandardDownloadFactory::~StandardDownloadFactory() = default;

std::unique_ptr<AbstractDownload> StandardDownloadFactory::create(QObject* parent)
{
    // The id is taken even when no download comes of it: ids stay unique per process.
    const qint64 id = m_idCounter->fetchAndAddOrdered(1);
    AbstractDownloadModule* const module = m_module.data();
    if (!module) {
        return nullptr;
    }
    return module->createDownload(id, m_chief, parent);
}
