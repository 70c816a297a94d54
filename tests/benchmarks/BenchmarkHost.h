// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

class QWidget;

namespace WBA
{
class Entry;
class WindowInfo;
} // namespace WBA

/** What the adapter benchmarks do as tavdesk does: bind the adapter and place browsers in a window. */
class BenchmarkHost
{
public:
    /** A new entry of libcefview.so of the program folder; null, with the reason on stderr, when it does not bind. */
    static WBA::Entry* bindCefview();
    /** The same for lib<name>.so, the adapter "cefview" or "ieview". */
    static WBA::Entry* bindAdapter(const QString& name);
    /** Shows window at the size and gives the window info of a browser that fills it. */
    static std::shared_ptr<WBA::WindowInfo> fill(WBA::Entry& entry, QWidget& window, int width, int height);
};
