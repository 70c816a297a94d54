// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>
#include <QVector>

#include "corelink/CorelinkExport.h"

class AbstractDownloadModule;
class QObject;

/**
 * What a downloads plug-in's exported entry function yields: the names of its download modules
 * and a factory for them. Owned by the plug-in for the life of the process; callers never free it.
 */
class CORELINK_EXPORT DownloadsPluginEntry
{
public:
    DownloadsPluginEntry() = default;
    DownloadsPluginEntry(const DownloadsPluginEntry&) = delete;
    DownloadsPluginEntry& operator=(const DownloadsPluginEntry&) = delete;

    /** The names of the plug-in's download modules. */
    virtual QVector<QString> moduleNames() = 0;
    /** A new module of that name, owned by the caller; null for a name the plug-in does not know. */
    virtual std::unique_ptr<AbstractDownloadModule> createModule(
        const QString& name, const QByteArray& settings, QObject* parent)
        = 0;

protected:
    // Last, so that the two operations above keep their places; protected, as callers never free it.
    virtual ~DownloadsPluginEntry();
};

/** The entry function a downloads plug-in exports; called with kDownloadsPluginVersion. */
using DownloadsModuleEntryFunction = DownloadsPluginEntry* (*)(int version);

/** The name of the entry function in the plug-in's symbol table. */
inline constexpr char kDownloadsModuleEntryName[] = "downloadsModuleEntry";
inline constexpr int kDownloadsPluginVersion = 1;
