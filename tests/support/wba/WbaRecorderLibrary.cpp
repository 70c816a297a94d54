// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/wba/WbaRecorderLibrary.h"

#include "wba/Entry.h"

namespace
{
using PlayerFunction = AbstractWbaPlayer* (*)(WBA::Entry*);
}

// The constructor only gives QLibrary the path; nothing is loaded until load() or a resolve call.
WbaRecorderLibrary::WbaRecorderLibrary()
    : m_library(path())
{
}

QString WbaRecorderLibrary::path()
{
    return QStringLiteral(TAV_WBA_RECORDER_PATH);
}

bool WbaRecorderLibrary::load()
{
    return m_library.load();
}

QString WbaRecorderLibrary::errorString() const
{
    return m_library.errorString();
}

WBA::Entry* WbaRecorderLibrary::entry(std::int32_t version)
{
    // QLibrary::resolve loads the library if needed and yields null when the symbol is absent, so
    // a missing library or export gives a null entry rather than a crash.
    const auto function = reinterpret_cast<WBA::EntryFunction>(m_library.resolve(WBA::kEntryFunctionName));
    return function ? function(version) : nullptr;
}

AbstractWbaPlayer* WbaRecorderLibrary::player(WBA::Entry* entry)
{
    // The export itself returns null for an entry it did not create, so an entry from another
    // adapter also gives null here.
    const auto function = reinterpret_cast<PlayerFunction>(m_library.resolve("WBARecorderPlayer"));
    return function ? function(entry) : nullptr;
}
