// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
//
// A program whose link launcher outlives its application object, as one held by a static object
// or by an object that goes after it: it opens a link whose launcher stays, lets the application
// object go, then the launcher, and ends.
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QMetaObject>
#include <QUrl>

#include "platform/AbstractUrlLauncher.h"

int main(int argc, char** argv)
{
    std::unique_ptr<AbstractUrlLauncher> launcher;
    {
        QCoreApplication app(argc, argv);
        launcher = AbstractUrlLauncher::create();
        // The application object goes once the launcher has told that the link is open.
        const bool started = launcher->open(QUrl(QStringLiteral("https://www.tavora.example/")), [&app](bool opened) {
            QMetaObject::invokeMethod(
                &app, [opened]() { QCoreApplication::exit(opened ? 0 : 1); }, Qt::QueuedConnection);
        });
        if (!started || app.exec() != 0) {
            std::fprintf(stderr, "the link was not opened\n");
            return 2;
        }
    }
    launcher.reset();
    return 0;
}
