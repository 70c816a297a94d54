// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

class AbstractProcessToken;

// Names of objects that several processes share, made unique per user; any thread.

/** The security identifier of token's user in text form; empty when it cannot be read. */
QString currentUserSidString(const AbstractProcessToken& token);

/**
 * name followed directly by the user's identifier text, the user being token's or, without a
 * token, the calling process's; name alone when the identifier cannot be read.
 */
QString userScopedObjectName(const QString& name, const AbstractProcessToken* token = nullptr);

/** "Global\" followed by userScopedObjectName: a machine-wide object of one user. */
QString globalUserScopedObjectName(const QString& name, const AbstractProcessToken* token = nullptr);
