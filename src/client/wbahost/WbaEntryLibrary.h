// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

class QLibrary;

namespace WBA
{
class Entry;
} // namespace WBA

/**
 * The adapter holder: the bound browser adapter library and the entry its WBAEntry yielded, shared
 * by the engine check and the browser core. Binding replaces the content; a library once loaded is
 * never unloaded and the entry is never deleted here. Main thread.
 */
class WbaEntryLibrary
{
public:
    /** A holder that binds the library at the absolute path fileName. */
    explicit WbaEntryLibrary(const QString& fileName);
    ~WbaEntryLibrary();
    WbaEntryLibrary(const WbaEntryLibrary&) = delete;
    WbaEntryLibrary& operator=(const WbaEntryLibrary&) = delete;

    /** "libcefview.so" in the program folder. */
    static QString defaultFileName();

    QString fileName() const;
    /** The bound entry; null while nothing is bound. */
    WBA::Entry* entry() const;
    /** Replaces the content with an entry bound elsewhere (library may be null). */
    void setEntry(std::unique_ptr<QLibrary> library, WBA::Entry* entry);
    /** Empties the holder; the library that was bound stays loaded. */
    void clear();

private:
    QString m_fileName;
    std::unique_ptr<QLibrary> m_library;
    WBA::Entry* m_entry = nullptr;
};

/**
 * Binds the adapter: loads the holder's library, calls its WBAEntry with the interface version and
 * keeps a non-null entry in the holder. A missing library, export or entry leaves it empty: false.
 */
bool loadWbaEntry(WbaEntryLibrary& holder);
