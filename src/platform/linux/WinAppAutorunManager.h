// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "platform/AbstractAppAutorunManager.h"

/**
 * Start at log-on through an XDG autostart entry "<value name>.desktop" in the user's (or the
 * machine's) autostart folder. The command is kept as separate arguments so that any program
 * path survives the entry's quoting intact.
 */
class WinAppAutorunManager : public AbstractAppAutorunManager
{
public:
    WinAppAutorunManager(const QString& valueName, const QStringList& command, bool perUser);

    /** A per-user manager, the form the application uses. */
    static std::unique_ptr<AbstractAppAutorunManager> create(const QString& valueName, const QStringList& command);

    bool setEnabled(bool enabled) override;
    bool isEnabled() const override;

    /** The entry file this manager owns; empty when no autostart folder could be found. */
    QString entryPath() const;

private:
    QString m_valueName;
    QStringList m_command;
    QString m_entryPath;
};
