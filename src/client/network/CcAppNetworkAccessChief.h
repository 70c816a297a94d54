// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/network/NetworkAccessChief.h"

/**
 * tavdesk's network access chief: new consumers start with the program's network user agent.
 * Made once by the core services, without a parent, and held by shared pointer. Main thread.
 */
class CcAppNetworkAccessChief : public NetworkAccessChief
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppNetworkAccessChief)

public:
    explicit CcAppNetworkAccessChief(QObject* parent = nullptr);

    /** The defaults with the network user agent, worked out at each call. */
    AbstractNetworkConsumerSettings networkSettings() override;

private:
    /** In test mode, also trusts the CAs of the file named by the settings' "testCaCertificates". */
    static void trustTestCertificates();
};
