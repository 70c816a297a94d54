// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

#include "corelink/CorelinkExport.h"

/** The key of a connection count: a host, compared case-sensitively, and a port (-1 for none). */
struct CORELINK_EXPORT QtHostAndPort
{
    /** The URL's fully decoded host and its explicit port, -1 when it names none. */
    static QtHostAndPort fromUrl(const QUrl& url);

    QString host;
    qint32 port = -1;

    bool operator==(const QtHostAndPort& other) const;
    bool operator!=(const QtHostAndPort& other) const;
};

/** The host's hash with the seed, rotated left by 16 bits, exclusive-or the port. */
CORELINK_EXPORT uint qHash(const QtHostAndPort& key, uint seed = 0);

Q_DECLARE_METATYPE(QtHostAndPort)
