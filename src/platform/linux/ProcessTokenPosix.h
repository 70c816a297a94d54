// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "platform/AbstractProcessToken.h"

/**
 * A process's identity as its real user id. Its security identifier is the text form of the
 * Unix-user identifier space: "S-1-22-1-" followed by the uid.
 */
class ProcessTokenPosix : public AbstractProcessToken
{
public:
    explicit ProcessTokenPosix(unsigned int userId);

    QString userSidString() const override;

private:
    unsigned int m_userId = 0;
};
