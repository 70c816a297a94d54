// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Loads one downloads plug-in by base name from its own folder, as the program does, and says
// what it got: "module <name> parent=<0|1> settings=<0|1>" or "none". One plug-in per process.
#include <cstdio>

#include <QCoreApplication>
#include <QVariant>

#include "client/network/DownloadsPluginLoader.h"
#include "corelink/AbstractDownloadModule.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    const std::unique_ptr<AbstractDownloadModule> module = loadDownloadsModule(QString::fromLocal8Bit(argv[1]));
    if (!module) {
        std::printf("none\n");
        return 0;
    }
    std::printf("module %s parent=%d settings=%d\n", qPrintable(module->name()), module->parent() ? 1 : 0,
        module->property("settingsGiven").toBool() ? 1 : 0);
    return 0;
}
