// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/DesktopUrlRecorder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMutexLocker>
#include <QThread>

DesktopUrlRecorder::DesktopUrlRecorder(const QStringList& schemes)
    : m_schemes(schemes)
{
    for (const QString& scheme : qAsConst(m_schemes)) {
        // Routes QDesktopServices::openUrl for each scheme to this object's open slot instead of
        // the desktop.
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
}

DesktopUrlRecorder::~DesktopUrlRecorder()
{
    for (const QString& scheme : qAsConst(m_schemes)) {
        // Unregisters every scheme so that later opens no longer reach this object once it is
        // destroyed.
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

QStringList DesktopUrlRecorder::defaultSchemes()
{
    return {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"), QStringLiteral("tel"),
        QStringLiteral("file"), QStringLiteral("ftp"), QStringLiteral("javascript"), QStringLiteral("smb"),
        QStringLiteral("myapp")};
}

QList<QUrl> DesktopUrlRecorder::urls() const
{
    // Returns a copy under the mutex, since open may run on another thread.
    const QMutexLocker lock(&m_mutex);
    return m_urls;
}

bool DesktopUrlRecorder::allOnMainThread() const
{
    const QMutexLocker lock(&m_mutex);
    return m_allOnMainThread;
}

void DesktopUrlRecorder::open(const QUrl& url)
{
    const QMutexLocker lock(&m_mutex);
    m_urls << url;
    // A single call off the application's thread clears the flag for good; nothing sets it back.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        m_allOnMainThread = false;
    }
}
