// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

class AbstractNamedMutex;

/**
 * One named mutex that exists while this object holds it: created (and owned) by the first
 * process, opened by later ones. A mutex that cannot be made is simply absent. Main thread.
 */
class kesWinNamedMutex
{
public:
    explicit kesWinNamedMutex(const QString& name = {});
    ~kesWinNamedMutex();
    kesWinNamedMutex(const kesWinNamedMutex&) = delete;
    kesWinNamedMutex& operator=(const kesWinNamedMutex&) = delete;

    /** Creates or opens the mutex under the name; does nothing while it exists already. */
    void create();
    /** Releases the mutex and forgets the name. */
    void close();
    /** Takes a new name; an existing mutex is released and made again under it. */
    void rename(const QString& name);

    QString name() const;
    bool isCreated() const;
    /** Whether this process made the mutex and holds it. */
    bool isOwner() const;

private:
    QString m_name;
    std::unique_ptr<AbstractNamedMutex> m_handle;
};
