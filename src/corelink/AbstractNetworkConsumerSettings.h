// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** The settings a network consumer starts with; the network access chief hands them out. */
struct AbstractNetworkConsumerSettings
{
    /** Sent as the User-Agent header when not empty. */
    QString userAgent;
    /** Sent as the Referer header when not empty. */
    QString referrer;
    bool followRedirects = true;
    /** Whether a redirect may lead from https to plain http. */
    bool allowInsecureRedirects = false;
};
