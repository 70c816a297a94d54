// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestClientProfile.h"

#include <QCoreApplication>

TestClientProfile::TestClientProfile()
{
    // An invalid profile leaves this process's environment and application names untouched;
    // callers can check isValid().
    if (!isValid()) {
        return;
    }
    applyToProcess();
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmark"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavora"));
}
