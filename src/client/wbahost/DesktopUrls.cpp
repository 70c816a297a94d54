// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/DesktopUrls.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QString>
#include <QThread>
#include <QUrl>

void openUrlOnMainThread(const QUrl& url)
{
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no main thread to post to, so the URL is silently
    // dropped.
    if (!application) {
        return;
    }
    // Already on the main thread: the desktop is asked directly instead of queueing.
    if (QThread::currentThread() == application->thread()) {
        QDesktopServices::openUrl(url);
        return;
    }
    // The desktop services are GUI objects; engine threads must not touch them.
    QMetaObject::invokeMethod(
        application, [url]() { QDesktopServices::openUrl(url); }, Qt::QueuedConnection);
}

bool openTelUrl(const QString& url)
{
    // Only the prefix is checked, ignoring case: "TEL:123" opens, "tell:1" does not. True means
    // the request was passed on, not that the desktop opened it.
    if (!url.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
        return false;
    }
    openUrlOnMainThread(QUrl(url));
    return true;
}

bool isUrlAllowedOnDesktop(const QUrl& url)
{
    if (!url.isValid()) {
        return false;
    }
    // Lowercased so "HTTPS" passes; every other scheme, "tel" and "file" among them, is refused.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}
