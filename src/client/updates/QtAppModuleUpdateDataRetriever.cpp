// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/QtAppModuleUpdateDataRetriever.h"

#include "kescl/QtOwnThreadDeleter.h"
#include "kescl/data/qt/DownloadDataFileByUrlProvider.h"

QtAppModuleUpdateDataRetriever::QtAppModuleUpdateDataRetriever(const QSharedPointer<AbstractDownloadFactory>& factory,
    const QUrl& url, const QString& folder, const QString& fileName)
    : m_provider(new DownloadDataFileByUrlProvider(factory, url, folder, fileName), QtOwnThreadDeleter())
{
}

QtAppModuleUpdateDataRetriever::~QtAppModuleUpdateDataRetriever() = default;

ModuleUpdateProgress* QtAppModuleUpdateDataRetriever::progress()
{
    return m_provider->progress();
}

std::string QtAppModuleUpdateDataRetriever::errorText() const
{
    return m_provider->errorText();
}

bool QtAppModuleUpdateDataRetriever::retrieve()
{
    return m_provider->retrieve();
}

std::shared_ptr<DataProvider> QtAppModuleUpdateDataRetriever::dataProvider() const
{
    return m_provider;
}

void QtAppModuleUpdateDataRetriever::setFile(const QString& path)
{
    m_provider->setKnownFilePath(path);
}
