// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

class UniversalAppFeaturesLibrary;
class WinUniversalAppFeatures;
class kesComInitialize;

/**
 * How the main thread meets the component runtime for the whole run: through the universal-app
 * library when it binds, which also brings toast notifications, else through COM. Made and
 * released by main, after the application object; main thread.
 */
class ComInitializer
{
public:
    /** Binds the universal-app library at featuresLibraryFileName. */
    explicit ComInitializer(const QString& featuresLibraryFileName);
    /** Uninitialises COM when this initialised it, then the features object. */
    ~ComInitializer();
    ComInitializer(const ComInitializer&) = delete;
    ComInitializer& operator=(const ComInitializer&) = delete;

    /** Binds the library or, failing that, initialises COM. Once. */
    void initialize();

    /** The bound features object; null when COM was initialised instead. */
    WinUniversalAppFeatures* features() const;
    /** The COM initialisation; null when the library is bound. */
    const kesComInitialize* comInitialize() const;

private:
    QString m_featuresLibraryFileName;
    std::unique_ptr<UniversalAppFeaturesLibrary> m_library;
    std::unique_ptr<kesComInitialize> m_com;
};
