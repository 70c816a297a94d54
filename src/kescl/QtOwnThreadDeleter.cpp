// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/QtOwnThreadDeleter.h"

#include <QObject>
#include <QThread>

void QtOwnThreadDeleter::operator()(QObject* object) const
{
    // A null pointer is ignored.
    if (!object) {
        return;
    }
    // The object is deleted directly only on its own thread. From any other thread, deleteLater
    // hands the deletion to that thread's event loop.
    if (QThread::currentThread() == object->thread()) {
        delete object;
    } else {
        object->deleteLater();
    }
}
