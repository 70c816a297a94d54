// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/EngineCheck.h"

#include <QFileInfo>
#include <QString>

#include "cefview/linux/LoadedEngineLibrary.h"
#include "kescl/version/WinBinaryFileVersionInfo.h"

namespace WBA
{

namespace
{

constexpr const char* kDataFiles[] = {"icudtl.dat", "cef.pak", "locales/en-US.pak"};

} // namespace

bool EngineCheck::passes()
{
    return passes(LoadedEngineLibrary::path());
}

bool EngineCheck::passes(const std::wstring& libraryPath)
{
    WinBinaryFileVersionInfo version;
    // Exactly the engine this adapter was built for: the text as the file has it, since the
    // reader's tidied form would let "3, 2704, ..." or a trailing control character pass.
    if (libraryPath.empty() || !version.load(libraryPath)
        || version.rawProductVersionString() != QString::fromLatin1(RequiredProductVersion).toStdWString()) {
        return false;
    }
    const std::wstring::size_type slash = libraryPath.rfind(L'/');
    if (slash == std::wstring::npos) {
        return false;
    }
    const QString folder = QString::fromStdWString(libraryPath.substr(0, slash + 1));
    for (const char* file : kDataFiles) {
        if (!QFileInfo::exists(folder + QLatin1String(file))) {
            return false;
        }
    }
    return true;
}

} // namespace WBA
