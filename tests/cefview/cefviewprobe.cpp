// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Binds the browser adapter the way tavdesk does, from the folder this program lies in, and tells
// by its exit code what WBAEntry answered: 0 an entry, 1 null, 2 the adapter did not load, 3 no
// export. With "start" as second argument it also starts the engine: 4 when that fails.
#include <cstdint>
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QLibrary>

#include "wba/Entry.h"
#include "wba/MainArgs.h"
#include "wba/Settings.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int version = app.arguments().value(1).toInt();
    QLibrary adapter(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("libcefview.so")));
    if (!adapter.load()) {
        std::fprintf(stderr, "cefviewprobe: %s\n", qUtf8Printable(adapter.errorString()));
        return 2;
    }
    const auto entry = reinterpret_cast<WBA::EntryFunction>(adapter.resolve(WBA::kEntryFunctionName));
    if (!entry) {
        return 3;
    }
    // The entry lives until the process ends, as in tavdesk.
    static WBA::Entry* bound = entry(version);
    if (!bound) {
        return 1;
    }
    if (app.arguments().value(2) != QLatin1String("start")) {
        return 0;
    }
    const auto args = bound->CreateMainArgs(nullptr);
    const bool started = bound->Initialize(args, bound->CreateSettings(), nullptr);
    bound->Shutdown();
    return started ? 0 : 4;
}
