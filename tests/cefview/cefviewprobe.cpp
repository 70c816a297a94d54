// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Binds the browser adapter the way tavdesk does, from the folder this program lies in, and tells
// by its exit code what WBAEntry answered: 0 an entry, 1 null, 2 the adapter did not load, 3 no
// export.
#include <cstdint>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace WBA
{
class Entry;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int version = app.arguments().value(1).toInt();
    QLibrary adapter(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("libcefview.so")));
    if (!adapter.load()) {
        std::fprintf(stderr, "cefviewprobe: %s\n", qUtf8Printable(adapter.errorString()));
        return 2;
    }
    using EntryFunction = WBA::Entry* (*)(std::int32_t);
    const auto entry = reinterpret_cast<EntryFunction>(adapter.resolve("WBAEntry"));
    if (!entry) {
        return 3;
    }
    // The entry lives until the process ends, as in tavdesk.
    static WBA::Entry* bound = entry(version);
    return bound ? 0 : 1;
}
