// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "corelink/DownloadsPluginEntry.h"

/** fetchcore's entry object: one module, "http". Lives for the life of the process. */
class FetchcorePluginEntry : public DownloadsPluginEntry
{
public:
    FetchcorePluginEntry() = default;
    ~FetchcorePluginEntry() override;
    FetchcorePluginEntry(const FetchcorePluginEntry&) = delete;
    FetchcorePluginEntry& operator=(const FetchcorePluginEntry&) = delete;

    QVector<QString> moduleNames() override;
    std::unique_ptr<AbstractDownloadModule> createModule(
        const QString& name, const QByteArray& settings, QObject* parent) override;
};
