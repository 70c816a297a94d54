// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/WindowClass.h"

#include <QVariant>
#include <QWidget>

namespace
{
// The dynamic property name under which set stores a class name; of reads the same key.
constexpr char kClassProperty[] = "webcontrolWindowClass";
}

void WindowClass::set(QWidget* widget, const QString& className)
{
    widget->setProperty(kClassProperty, className);
}

QString WindowClass::of(const QWidget* widget)
{
    const QVariant name = widget->property(kClassProperty);
    // An unset property gives an invalid QVariant, so the widget's own Qt meta-object class name
    // is reported instead.
    return name.isValid() ? name.toString() : QString::fromLatin1(widget->metaObject()->className());
}
