// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/WindowTypes.h"

#include <cwchar>

#include <QApplication>
#include <QWidget>

#include "webcontrol/WindowClass.h"

namespace
{
QWidget* widgetOf(HWND window)
{
    // QWidget::find maps a native window id back to its widget, or null when none has it; a zero
    // handle skips the lookup.
    return window ? QWidget::find(static_cast<WId>(window)) : nullptr;
}

/** The native children of parent in creation order: what the window tree shows of it. */
QList<QWidget*> nativeChildrenOf(QWidget* parent)
{
    QList<QWidget*> found;
    // Children come in QObject child order, and children that are not widgets are skipped.
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget) {
            continue;
        }
        if (widget->internalWinId()) {
            found << widget;
        } else {
            // A plain widget has no window of its own; its native children count as the parent's.
            found << nativeChildrenOf(widget);
        }
    }
    return found;
}
} // namespace

int GetClassNameW(HWND window, LPWSTR buffer, int size)
{
    QWidget* widget = widgetOf(window);
    // A null buffer or a size of 0 or less writes nothing and reports 0, as does an unknown
    // window.
    if (!widget || !buffer || size <= 0) {
        return 0;
    }
    const std::wstring name = WindowClass::of(widget).toStdWString();
    // One place is kept for the terminator, so longer names are cut: "QWidget" (7) with size 5
    // copies "QWid", puts 0 at index 4 and returns 4.
    const int length = qMin(int(name.size()), size - 1);
    std::wmemcpy(buffer, name.c_str(), std::size_t(length));
    buffer[length] = 0;
    return length;
}

HWND FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR /*title*/)
{
    QWidget* widget = widgetOf(parent);
    if (!widget) {
        return 0;
    }
    // With after 0 every child is a candidate; otherwise children up to and including the one with
    // handle after are skipped, and an after not among them yields 0.
    bool passed = after == 0;
    for (QWidget* child : nativeChildrenOf(widget)) {
        const HWND handle = static_cast<HWND>(child->internalWinId());
        if (!passed) {
            passed = handle == after;
            continue;
        }
        // A null className matches the first candidate; otherwise WindowClass::of is compared
        // ignoring case. The title is never looked at.
        if (!className
            || WindowClass::of(child).compare(QString::fromWCharArray(className), Qt::CaseInsensitive) == 0) {
            return handle;
        }
    }
    return 0;
}

HWND GetWindow(HWND window, UINT relation)
{
    QWidget* widget = widgetOf(window);
    // Only GW_CHILD is answered; any other relation gives 0.
    if (!widget || relation != GW_CHILD) {
        return 0;
    }
    const QList<QWidget*> children = nativeChildrenOf(widget);
    return children.isEmpty() ? 0 : static_cast<HWND>(children.first()->internalWinId());
}

BOOL IsWindow(HWND window)
{
    return widgetOf(window) ? 1 : 0;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    QWidget* widget = widgetOf(window);
    if (!widget || !rect) {
        return 0;
    }
    // The top-left corner comes from mapToGlobal, and right and bottom add the size: a 800x600
    // widget at (100, 50) gives {100, 50, 900, 650}.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    *rect = RECT {origin.x(), origin.y(), origin.x() + widget->width(), origin.y() + widget->height()};
    return 1;
}

HWND SetFocus(HWND window)
{
    // Read before the focus moves so the former holder is returned; it is returned even when
    // window is unknown and focus stays where it was.
    QWidget* previous = QApplication::focusWidget();
    if (QWidget* widget = widgetOf(window)) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    return previous ? static_cast<HWND>(previous->internalWinId()) : 0;
}
