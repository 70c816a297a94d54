// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>

#include <QByteArray>
#include <QEventLoop>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include "corelink/AbstractError.h"

class AbstractDownload;
class AbstractDownloadFactory;

/** What the download-backed data providers share: making their downloads and waiting for them. */
class DataProviderSupport
{
public:
    /** The error code of a provider that could not get a download. */
    static constexpr qint32 kNoDownloadErrorCode = 2;
    /** The size limit of a downloaded installer, far above any real one: no server fills the disk. */
    static constexpr qint64 kInstallerMaxSize = qint64(1) << 30;

    /** A new download held so that its last owner deletes it through its thread's event loop. */
    static QSharedPointer<AbstractDownload> createDownload(AbstractDownloadFactory& factory);
    /**
     * Gives download a fresh description: url, fetched into a file in folder, of at most maxSize
     * bytes (0: the downloads plug-in's own limit).
     */
    static void describeFolderDownload(
        AbstractDownload& download, const QUrl& url, const QString& folder, qint64 maxSize);
    /** Lets the provider go of download: nothing it says reaches the provider any more. */
    static void release(QSharedPointer<AbstractDownload>& download, QObject* provider);
    /** The error of a provider without a download, made at location. */
    static AbstractError noDownloadError(const QByteArray& location);

    /**
     * Calls start and waits on the calling thread, running its events, until sender emits one of
     * the signals; a signal emitted before the wait begins (start ran it at once) also ends it.
     */
    template <class Sender, class... Signals>
    static void runAndWait(Sender* sender, const std::function<void()>& start, Signals... finishSignals)
    {
        QEventLoop loop;
        bool done = false;
        const auto finish = [&loop, &done]() {
            done = true;
            loop.quit();
        };
        (QObject::connect(sender, finishSignals, &loop, finish), ...);
        start();
        if (!done) {
            loop.exec();
        }
    }
};
