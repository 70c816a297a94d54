// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

/**
 * A named mutex that other processes can see while this object lives: the first process to make
 * it owns it, later ones only open it. Names starting with "Global\" are machine-wide, all others
 * belong to the user's session. Released when the object is destroyed; not inherited by children.
 */
class AbstractNamedMutex
{
public:
    virtual ~AbstractNamedMutex();

    /** Creates the mutex, or opens it when another process made it; null when neither works. */
    static std::unique_ptr<AbstractNamedMutex> create(const QString& name);

    /** Whether this process made the mutex and holds it. */
    virtual bool isOwner() const = 0;
};
