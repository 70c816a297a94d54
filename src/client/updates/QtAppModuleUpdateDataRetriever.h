// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include "client/updates/ModuleUpdateDataRetriever.h"

class AbstractDownloadFactory;
class DownloadDataFileByUrlProvider;

/**
 * Downloads a module's installer into its download folder through a file provider, or takes the
 * installer an earlier run downloaded. Owned by the update manager; the provider lives on the
 * factory's thread and is deleted there.
 */
class QtAppModuleUpdateDataRetriever : public ModuleUpdateDataRetriever
{
public:
    QtAppModuleUpdateDataRetriever(const QSharedPointer<AbstractDownloadFactory>& factory, const QUrl& url,
        const QString& folder, const QString& fileName);
    ~QtAppModuleUpdateDataRetriever() override;

    ModuleUpdateProgress* progress() override;
    /** Why the download folder could not be made, else the provider's error. */
    std::string errorText() const override;
    /** Makes the download folder, private to the user, and downloads into it. */
    bool retrieve() override;
    std::shared_ptr<DataProvider> dataProvider() const override;

    /** Uses an installer that already exists instead of downloading one. */
    void setFile(const QString& path);

private:
    std::shared_ptr<DownloadDataFileByUrlProvider> m_provider;
    const QString m_folder;
    mutable std::mutex m_mutex;
    std::string m_errorText;
};
