// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/ProcessTokenPosix.h"

#include <unistd.h>

ProcessTokenPosix::ProcessTokenPosix(unsigned int userId)
    : m_userId(userId)
{
}

QString ProcessTokenPosix::userSidString() const
{
    // User id 1000 gives "S-1-22-1-1000", in decimal.
    return QStringLiteral("S-1-22-1-%1").arg(m_userId);
}

std::unique_ptr<AbstractProcessToken> AbstractProcessToken::openCurrentProcess()
{
    // The real user id, so a setuid program reports the user who ran it.
    return std::make_unique<ProcessTokenPosix>(::getuid());
}
