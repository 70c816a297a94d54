// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/UniversalAppFeaturesLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "kescl/notifications/WinUniversalAppFeatures.h"
#include "kescl/notifications/WinUniversalAppFeaturesEntry.h"

namespace
{
// The program keeps the component runtime's initialisation of its main thread for itself.
constexpr int kCallerKeepsRuntime = 1;
} // namespace

UniversalAppFeaturesLibrary::UniversalAppFeaturesLibrary(const QString& fileName)
    : m_fileName(fileName)
{
}

UniversalAppFeaturesLibrary::~UniversalAppFeaturesLibrary()
{
    if (m_features) {
        m_features->uninit();
    }
    // QLibrary's destructor leaves the library loaded: the toast manager's code must outlive it.
    if (m_module && !m_keepLoaded) {
        m_module->unload();
    }
}

QString UniversalAppFeaturesLibrary::defaultFileName()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libuwpbridge.so"));
}

bool UniversalAppFeaturesLibrary::load()
{
    // An absolute path: the library comes from the program folder only, never from the search path.
    m_module = std::make_unique<QLibrary>(m_fileName);
    if (!m_module->load()) {
        qInfo("Desktop notifications use the tray: %s", qUtf8Printable(m_module->errorString()));
        return false;
    }
    const auto entry
        = reinterpret_cast<WinUniversalAppFeaturesEntry>(m_module->resolve(kWinUniversalAppFeaturesEntryName));
    WinUniversalAppFeatures* features = entry ? entry() : nullptr;
    if (!features || !features->init(kCallerKeepsRuntime)) {
        qWarning("The universal-app library %s offers no features; desktop notifications use the tray",
            qUtf8Printable(m_fileName));
        return false;
    }
    m_features = features;
    return true;
}

WinUniversalAppFeatures* UniversalAppFeaturesLibrary::features() const
{
    return m_features;
}
