// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/FakeCcAppJsNotifications.h"

#include <QMutexLocker>

// Appends under the same mutex that shown() takes, so appends and reads from different threads
// never overlap.
void FakeCcAppJsNotifications::showJsNotification(const QString& title, const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_shown.append({title, text});
}

QVector<QPair<QString, QString>> FakeCcAppJsNotifications::shown()
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy, so the caller reads it without holding the lock.
    return m_shown;
}
