// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/WbaEntryLibrary.h"

#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "wba/Constants.h"
#include "wba/Entry.h"

namespace
{
/** Keeps an entry for the life of the process, as its adapter expects: it is never deleted. */
void keepForProcessLifetime(WBA::Entry* entry)
{
    static auto* const entries = new std::vector<WBA::Entry*>;
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    entries->push_back(entry);
}
} // namespace

WbaEntryLibrary::WbaEntryLibrary(const QString& fileName)
    : m_fileName(fileName)
{
}

// QLibrary's destructor leaves the library loaded, which the entry's objects need until exit.
WbaEntryLibrary::~WbaEntryLibrary() = default;

QString WbaEntryLibrary::defaultFileName()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libcefview.so"));
}

QString WbaEntryLibrary::fileName() const
{
    return m_fileName;
}

WBA::Entry* WbaEntryLibrary::entry() const
{
    return m_entry;
}

void WbaEntryLibrary::setEntry(std::unique_ptr<QLibrary> library, WBA::Entry* entry)
{
    m_library = std::move(library);
    m_entry = entry;
}

void WbaEntryLibrary::clear()
{
    setEntry(nullptr, nullptr);
}

bool loadWbaEntry(WbaEntryLibrary& holder)
{
    // An absolute path: the adapter comes from the program folder only, never from the search path.
    auto library = std::make_unique<QLibrary>(holder.fileName());
    WBA::Entry* entry = nullptr;
    if (library->load()) {
        const auto function = reinterpret_cast<WBA::EntryFunction>(library->resolve(WBA::kEntryFunctionName));
        if (function) {
            entry = function(WBA::InterfaceVersion);
        }
    }
    if (!entry) {
        holder.clear();
        return false;
    }
    keepForProcessLifetime(entry);
    holder.setEntry(std::move(library), entry);
    return true;
}
