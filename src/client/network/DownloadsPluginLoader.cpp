// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/network/DownloadsPluginLoader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QVector>

#include "corelink/AbstractDownloadModule.h"
#include "corelink/DownloadsPluginEntry.h"

std::unique_ptr<AbstractDownloadModule> loadDownloadsModule(const QString& baseName)
{
    const QString fileName = QStringLiteral("lib%1.so").arg(baseName);
    return loadDownloadsModuleFile(QDir(QCoreApplication::applicationDirPath()).filePath(fileName));
}

std::unique_ptr<AbstractDownloadModule> loadDownloadsModuleFile(const QString& fileName)
{
    // Dropping the QLibrary object leaves the library loaded: its module and entry need it till exit.
    QLibrary library(fileName);
    if (!library.load()) {
        return nullptr;
    }
    const auto entryFunction
        = reinterpret_cast<DownloadsModuleEntryFunction>(library.resolve(kDownloadsModuleEntryName));
    if (!entryFunction) {
        return nullptr;
    }
    DownloadsPluginEntry* const entry = entryFunction(kDownloadsPluginVersion);
    if (!entry) {
        return nullptr;
    }
    // A plug-in that names no module has none to give.
    const QVector<QString> names = entry->moduleNames();
    if (names.isEmpty()) {
        return nullptr;
    }
    return entry->createModule(names.first(), QByteArray(), nullptr);
}
