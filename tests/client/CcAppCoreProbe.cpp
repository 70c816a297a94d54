// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Builds the core services over one downloads plug-in (an absolute path), asks the factory for
// two downloads and says what it got: "module <name|none> downloads <id|none> <id|none>".
// One plug-in per process: a loaded plug-in is never unloaded.
#include <cstdio>

#include <QCoreApplication>

#include "client/CcAppCore.h"
#include "corelink/AbstractDownload.h"
#include "corelink/AbstractDownloadModule.h"
#include "kescl/data/qt/AbstractDownloadFactory.h"

namespace
{
QString describe(const std::unique_ptr<AbstractDownload>& download)
{
    return download ? QString::number(download->id()) : QStringLiteral("none");
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    CcAppCore core(QString::fromLocal8Bit(argv[1]));
    const std::unique_ptr<AbstractDownload> first = core.downloadFactory()->create();
    const std::unique_ptr<AbstractDownload> second = core.downloadFactory()->create();
    const QString module = core.downloadsModule() ? core.downloadsModule()->name() : QStringLiteral("none");
    std::printf(
        "module %s downloads %s %s\n", qPrintable(module), qPrintable(describe(first)), qPrintable(describe(second)));
    return 0;
}
