// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/instance/kesUserObjectNames.h"

#include <memory>

#include "platform/AbstractProcessToken.h"

QString currentUserSidString(const AbstractProcessToken& token)
{
    return token.userSidString();
}

QString userScopedObjectName(const QString& name, const AbstractProcessToken* token)
{
    // A token opened here belongs to this call only and is released when it returns.
    std::unique_ptr<AbstractProcessToken> ownToken;
    if (!token) {
        ownToken = AbstractProcessToken::openCurrentProcess();
        token = ownToken.get();
    }
    // If the current process's token cannot be opened, the name comes back unchanged.
    if (!token) {
        return name;
    }
    // No separator is put in. An empty identifier text leaves the name as it is.
    return name + currentUserSidString(*token);
}

QString globalUserScopedObjectName(const QString& name, const AbstractProcessToken* token)
{
    // The backslash is escaped in the literal; the prefix is the six characters Global followed by
    // one backslash.
    return QStringLiteral("Global\\") + userScopedObjectName(name, token);
}
