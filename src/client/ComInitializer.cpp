// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/ComInitializer.h"

#include "client/UniversalAppFeaturesLibrary.h"
#include "kescl/com/kesComInitialize.h"

ComInitializer::ComInitializer(const QString& featuresLibraryFileName)
    : m_featuresLibraryFileName(featuresLibraryFileName)
{
}

ComInitializer::~ComInitializer()
{
    m_com.reset();
    m_library.reset();
}

void ComInitializer::initialize()
{
    if (m_library || m_com) {
        return;
    }
    // A library that cannot be loaded is reported by the loader's return value, never in a box
    // of the system's: there is no error mode to switch off first.
    auto library = std::make_unique<UniversalAppFeaturesLibrary>(m_featuresLibraryFileName);
    if (library->load()) {
        m_library = std::move(library);
        return;
    }
    // A library that loaded stays loaded, without its features object.
    library.reset();
    m_com = std::make_unique<kesComInitialize>();
}

WinUniversalAppFeatures* ComInitializer::features() const
{
    return m_library ? m_library->features() : nullptr;
}

const kesComInitialize* ComInitializer::comInitialize() const
{
    return m_com.get();
}
