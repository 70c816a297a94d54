// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/QtAppModuleUpdateDataRetriever.h"

#include "kescl/QtOwnThreadDeleter.h"
#include "kescl/data/qt/DataProviderSupport.h"
#include "kescl/data/qt/DownloadDataFileByUrlProvider.h"
#include "platform/PrivateFiles.h"

// The provider is deleted through QtOwnThreadDeleter and shared with whoever holds dataProvider(),
// so it can outlive this retriever.
QtAppModuleUpdateDataRetriever::QtAppModuleUpdateDataRetriever(const QSharedPointer<AbstractDownloadFactory>& factory,
    const QUrl& url, const QString& folder, const QString& fileName)
    : m_provider(new DownloadDataFileByUrlProvider(factory, url, folder, fileName), QtOwnThreadDeleter())
    , m_folder(folder)
{
    // Caps the installer download at DataProviderSupport::kInstallerMaxSize.
    m_provider->setMaxSize(DataProviderSupport::kInstallerMaxSize);
}

QtAppModuleUpdateDataRetriever::~QtAppModuleUpdateDataRetriever() = default;

ModuleUpdateProgress* QtAppModuleUpdateDataRetriever::progress()
{
    return m_provider->progress();
}

std::string QtAppModuleUpdateDataRetriever::errorText() const
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A folder error from the last retrieve() is reported before the provider's text; a
        // retrieve() whose folder step worked clears it, so the provider's error shows again.
        if (!m_errorText.empty()) {
            return m_errorText;
        }
    }
    return m_provider->errorText();
}

bool QtAppModuleUpdateDataRetriever::retrieve()
{
    // An installer is run after its check: nobody else may be able to put a file in its place.
    const bool folderReady = !m_folder.isEmpty() && PrivateFiles::makeFolder(m_folder);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Reset on every call; an empty folder name counts as a failure without touching the disk.
        m_errorText = folderReady ? std::string() : "Cannot make the download folder " + m_folder.toStdString();
    }
    // The provider is not asked to download when the folder could not be made.
    return folderReady && m_provider->retrieve();
}

std::shared_ptr<DataProvider> QtAppModuleUpdateDataRetriever::dataProvider() const
{
    return m_provider;
}

void QtAppModuleUpdateDataRetriever::setFile(const QString& path)
{
    // Points the provider at an installer already on disk; the serializer uses this when it
    // restores a downloaded stage.
    m_provider->setKnownFilePath(path);
}
