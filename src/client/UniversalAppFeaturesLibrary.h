// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

class QLibrary;
class WinUniversalAppFeatures;

/**
 * The bound universal-app library and its features object, initialised with the runtime kept by
 * the caller. The library, once loaded, is never unloaded; the features object is uninitialised
 * when the holder goes. Main thread.
 */
class UniversalAppFeaturesLibrary
{
public:
    /** A holder that binds the library at the absolute path fileName. */
    explicit UniversalAppFeaturesLibrary(const QString& fileName);
    ~UniversalAppFeaturesLibrary();
    UniversalAppFeaturesLibrary(const UniversalAppFeaturesLibrary&) = delete;
    UniversalAppFeaturesLibrary& operator=(const UniversalAppFeaturesLibrary&) = delete;

    /** "libuwpbridge.so" in the program folder. */
    static QString defaultFileName();

    /**
     * Loads the library, takes its features object and initialises it; false, with no object,
     * when the library, its export or the object is missing or the initialisation fails.
     */
    bool load();
    /** The initialised features object; null when none is bound. */
    WinUniversalAppFeatures* features() const;

private:
    QString m_fileName;
    std::unique_ptr<QLibrary> m_module;
    const bool m_keepLoaded = true;
    WinUniversalAppFeatures* m_features = nullptr;
};
