// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QUrl>

/**
 * Takes the desktop's place for the URL schemes a test names: records every URL the program
 * hands to the desktop and whether that happened on the main thread. Main thread.
 */
class DesktopUrlRecorder : public QObject
{
    Q_OBJECT

public:
    explicit DesktopUrlRecorder(const QStringList& schemes = defaultSchemes());
    ~DesktopUrlRecorder() override;

    static QStringList defaultSchemes();
    QList<QUrl> urls() const;
    /** Whether every URL arrived on the main thread. */
    bool allOnMainThread() const;

public slots:
    void open(const QUrl& url);

private:
    QStringList m_schemes;
    mutable QMutex m_mutex;
    QList<QUrl> m_urls;
    bool m_allOnMainThread = true;
};
