// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QVariant>

/** A request to add one download from outside: what to fetch and where to put it. */
struct AbstractNewDownloadsRequest
{
    QUrl url;
    QString destinationFolder;
    QHash<QString, QVariant> properties;
};

Q_DECLARE_METATYPE(AbstractNewDownloadsRequest)
