// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVector>

#include "corelink/AbstractError.h"
#include "corelink/CorelinkExport.h"
#include "corelink/DownloadFileInfo.h"

/**
 * The persistent description of one download: handed to AbstractDownload::setInfo before the
 * start and read back with info(). A plain value; the member order is part of the contract.
 */
struct CORELINK_EXPORT AbstractDownloadPersistentInfo
{
    /** destinationKind: the received data is kept in body. */
    static constexpr qint32 kDestinationMemory = 0;
    /** destinationKind: the files go under destinationFolder. */
    static constexpr qint32 kDestinationFolder = 1;
    /**
     * properties: the most bytes the download may take (a number); a longer answer fails it. The
     * plug-in's own limit for the destination counts when it is missing.
     */
    static constexpr const char* kPropertyMaxSize = "maxSize";

    qint32 createdBy = 0;
    QString title;
    QString comment;
    qint32 priority = 0;
    qint64 receivedBytes = 0;
    /** -1 while unknown. */
    qint64 totalSize = -1;
    QVector<qint64> groupIds;
    /** The URL to fetch; after the end, the URL of the result. */
    QUrl url;
    QString referrer;
    /** Cookies kept with the download; fetchcore sends those of the chief's cookie jar instead. */
    QList<QNetworkCookie> cookies;
    /** A request body kept with the download; fetchcore fetches with GET only. */
    QByteArray postData;
    qint32 destinationKind = kDestinationMemory;
    QString destinationFolder;
    /** The received data of a download kept in memory. */
    QByteArray body;
    QString contentType;
    QDateTime finishedTime;
    QHash<QString, QVariant> properties;
    AbstractError error;
    qint32 state = 0;
    /** The written files of a download into a folder. */
    QVector<DownloadFileInfo> files;
    qint32 flags = 0;
    qint64 elapsedMs = 0;
    qint32 maxConnections = 10;

    /**
     * The path of file index: its name (alternativeName first unless nameOnly), joined to
     * destinationFolder for a download into a folder. Empty when there is no such file.
     */
    QString filePath(int index, bool nameOnly) const;
};
