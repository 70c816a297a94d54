// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

/** The identity a process runs under, for naming objects per user. Short-lived, any thread. */
class AbstractProcessToken
{
public:
    virtual ~AbstractProcessToken();

    /** The token of the calling process; null when it cannot be opened. */
    static std::unique_ptr<AbstractProcessToken> openCurrentProcess();

    /** The security identifier of the token's user in text form; empty when it cannot be read. */
    virtual QString userSidString() const = 0;
};
