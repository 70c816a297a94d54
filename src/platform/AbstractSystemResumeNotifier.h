// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QObject>

/** Tells when the computer has resumed from sleep or hibernation. Main thread. */
class AbstractSystemResumeNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AbstractSystemResumeNotifier() override;

    /** The layer of this system; it may never report when the system cannot tell. */
    static std::unique_ptr<AbstractSystemResumeNotifier> create();

signals:
    void resumed();
};
