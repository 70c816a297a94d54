// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

/**
 * Switches the program's start at log-on on and off. Short-lived: made for one question or
 * change and dropped; the platform's own record is the only state.
 */
class AbstractAppAutorunManager
{
public:
    virtual ~AbstractAppAutorunManager();

    /**
     * The per-user manager of this platform for the entry named valueName that runs command
     * (program first, then its arguments).
     */
    static std::unique_ptr<AbstractAppAutorunManager> create(const QString& valueName, const QStringList& command);

    /** Whether start at log-on can be used here at all. */
    virtual bool isSupported() const;
    /** Registers (true) or removes (false) the start at log-on; true on success. */
    virtual bool setEnabled(bool enabled) = 0;
    /** Whether a start at log-on is registered under this manager's name. */
    virtual bool isEnabled() const = 0;
};
