// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/data/qt/ProviderTestFactories.h"

#include <QDir>

#include "client/StandardDownloadFactory.h"
#include "client/network/DownloadsPluginLoader.h"
#include "client/network/NetworkAccessChief.h"
#include "corelink/AbstractDownloadModule.h"
#include "support/FakeDownload.h"

// Builds the download factories that the provider tests use. FetchcoreTestFactory loads the
// downloads plug-in from the build's binary folder if asked, creates a network access chief if
// none is given, and wraps both in a StandardDownloadFactory whose ids count from 0. Without the
// plug-in, the module stays null. FakeDownloadFactory records each FakeDownload it makes in made
// through a QPointer, which becomes null once that download is destroyed.
FetchcoreTestFactory::FetchcoreTestFactory(bool withPlugin, const QSharedPointer<NetworkAccessChief>& chief)
    : m_chief(chief ? chief : QSharedPointer<NetworkAccessChief>::create())
{
    if (withPlugin) {
        m_module
            = loadDownloadsModuleFile(QDir(QStringLiteral(TAV_BIN_DIR)).filePath(QStringLiteral("libfetchcore.so")));
    }
    m_factory = QSharedPointer<StandardDownloadFactory>::create(
        m_module.get(), m_chief, QSharedPointer<StandardDownloadFactory::IdCounter>::create(0));
}

FetchcoreTestFactory::~FetchcoreTestFactory() = default;

QSharedPointer<AbstractDownloadFactory> FetchcoreTestFactory::factory() const
{
    return m_factory;
}

bool FetchcoreTestFactory::hasModule() const
{
    return m_module != nullptr;
}

FakeDownloadFactory::FakeDownloadFactory() = default;

FakeDownloadFactory::~FakeDownloadFactory() = default;

std::unique_ptr<AbstractDownload> FakeDownloadFactory::create(QObject* parent)
{
    // Numbered by how many were made before: the first gets 0, the next 1.
    auto download = std::make_unique<FakeDownload>(made.size(), parent);
    // As a network access chief would give it.
    AbstractNetworkConsumerSettings settings;
    settings.userAgent = userAgent;
    download->setNetworkSettings(settings);
    made.append(download.get());
    return download;
}
