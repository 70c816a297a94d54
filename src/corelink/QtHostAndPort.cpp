// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/QtHostAndPort.h"

#include <QHashFunctions>

QtHostAndPort QtHostAndPort::fromUrl(const QUrl& url)
{
    // port(-1) makes a URL with no explicit port give -1, so a URL naming port 80 and one naming
    // none give different keys.
    return QtHostAndPort {url.host(QUrl::FullyDecoded), url.port(-1)};
}

bool QtHostAndPort::operator==(const QtHostAndPort& other) const
{
    return port == other.port && host == other.host;
}

bool QtHostAndPort::operator!=(const QtHostAndPort& other) const
{
    return !(*this == other);
}

uint qHash(const QtHostAndPort& key, uint seed)
{
    const uint hostHash = qHash(key.host, seed);
    // Rotating by 16 puts the high half of the host hash in the low 16 bits, the only bits a port
    // from 0 to 65535 changes.
    const uint rotated = (hostHash << 16) | (hostHash >> 16);
    return rotated ^ static_cast<uint>(key.port);
}
