// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "fetchcore/FetchcorePluginEntry.h"

#include "fetchcore/HttpDownloadModule.h"

FetchcorePluginEntry::~FetchcorePluginEntry() = default;

// The single name listed here is the only one createModule answers with a module.
QVector<QString> FetchcorePluginEntry::moduleNames()
{
    return {HttpDownloadModule::kName};
}

std::unique_ptr<AbstractDownloadModule> FetchcorePluginEntry::createModule(
    const QString& name, const QByteArray& /*settings*/, QObject* parent)
{
    // Any other name, the empty one included, gets null rather than an error, and the settings
    // bytes are ignored for every name.
    if (name != HttpDownloadModule::kName) {
        return nullptr;
    }
    return std::make_unique<HttpDownloadModule>(parent);
}
