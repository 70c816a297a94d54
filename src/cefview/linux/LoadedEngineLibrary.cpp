// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/linux/LoadedEngineLibrary.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>

#include "engine/CefEngineApi.h"

namespace WBA
{

std::wstring LoadedEngineLibrary::path()
{
    Dl_info info {};
    // The address of one of the engine's exports names the file the loader took it from.
    if (dladdr(reinterpret_cast<void*>(&cef_version_info), &info) == 0 || !info.dli_fname) {
        return std::wstring();
    }
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath().toStdWString();
}

} // namespace WBA
