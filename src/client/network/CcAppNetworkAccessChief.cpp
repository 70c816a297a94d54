// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/network/CcAppNetworkAccessChief.h"

#include "client/settings/AppInfo.h"

CcAppNetworkAccessChief::CcAppNetworkAccessChief(QObject* parent)
    : NetworkAccessChief(parent)
{
}

AbstractNetworkConsumerSettings CcAppNetworkAccessChief::networkSettings()
{
    AbstractNetworkConsumerSettings settings = NetworkAccessChief::networkSettings();
    settings.userAgent = networkUserAgent();
    return settings;
}
