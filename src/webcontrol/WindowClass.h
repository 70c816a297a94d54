// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

class QWidget;

/** The window class name that the window functions report for a window of this library. */
class WindowClass
{
public:
    static void set(QWidget* widget, const QString& className);
    /** The class set for widget, else its Qt class name. */
    static QString of(const QWidget* widget);
};
