// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "benchmarks/BenchmarkHost.h"

#include <cstdio>

#include <QLibrary>
#include <QWidget>

#include "wba/Entry.h"
#include "wba/WindowHandle.h"
#include "wba/WindowInfo.h"
#include "wba/WindowRect.h"

WBA::Entry* BenchmarkHost::bindCefview()
{
    // Delegates with the name "cefview", so the library bound is libcefview.so under TAV_BIN_DIR.
    return bindAdapter(QStringLiteral("cefview"));
}

WBA::Entry* BenchmarkHost::bindAdapter(const QString& name)
{
    // Never unloaded, as tavdesk keeps it.
    auto* adapter = new QLibrary(QStringLiteral(TAV_BIN_DIR "/lib%1.so").arg(name));
    // resolve loads the library on demand; a missing file or symbol gives null, and errorString
    // then holds the reason printed below.
    const auto entryFunction = reinterpret_cast<WBA::EntryFunction>(adapter->resolve(WBA::kEntryFunctionName));
    // The entry function is handed the interface version; a null entry from it counts as a failed
    // bind like a missing symbol.
    WBA::Entry* entry = entryFunction ? entryFunction(WBA::InterfaceVersion) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "cannot bind %s: %s\n", qUtf8Printable(name), qUtf8Printable(adapter->errorString()));
    }
    return entry;
}

std::shared_ptr<WBA::WindowInfo> BenchmarkHost::fill(WBA::Entry& entry, QWidget& window, int width, int height)
{
    window.resize(width, height);
    window.show();
    const auto parent = entry.CreateWindowHandle();
    // The shown window's native id becomes the browser's parent, and a rect from (0, 0) at the
    // window's size makes the browser fill it.
    parent->SetHandle(window.winId());
    const auto rect = entry.CreateWindowRect();
    rect->Set(0, 0, width, height);
    const auto info = entry.CreateWindowInfo();
    info->SetAsChild(parent, rect);
    return info;
}
