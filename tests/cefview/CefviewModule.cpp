// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/CefviewModule.h"

#include <vector>

#include <QLibrary>

#include "wba/Entry.h"

WBA::Entry* CefviewModule::entry()
{
    static QLibrary adapter(QStringLiteral(TAV_BIN_DIR "/libcefview.so"));
    if (!adapter.load()) {
        qWarning("cannot load the adapter: %s", qUtf8Printable(adapter.errorString()));
        return nullptr;
    }
    const auto function = reinterpret_cast<WBA::EntryFunction>(adapter.resolve(WBA::kEntryFunctionName));
    WBA::Entry* entry = function ? function(WBA::InterfaceVersion) : nullptr;
    // Entries live until the process ends, as in the host; kept here, they are not lost.
    static auto* entries = new std::vector<WBA::Entry*>();
    if (entry) {
        entries->push_back(entry);
    }
    return entry;
}
