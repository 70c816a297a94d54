// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/linux/EngineModulePath.h"

#include <dlfcn.h>

#include <QFileInfo>

#include "engine/CefEngineApi.h"

QString EngineModulePath::libraryFolder()
{
    Dl_info info {};
    // Any symbol of this library names the file it came from.
    if (dladdr(reinterpret_cast<void*>(&cef_version_info), &info) == 0 || !info.dli_fname) {
        return QString();
    }
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
}
