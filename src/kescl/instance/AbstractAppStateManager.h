// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

/**
 * The single-instance state shared by every tavdesk process of a user: who is the primary
 * instance and whether it is closing. Owned by CcApp from the single-instance check on.
 */
class AbstractAppStateManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractAppStateManager)

public:
    using QObject::QObject;
    ~AbstractAppStateManager() override = default;

    /** Attaches to or creates the shared state; false when neither works. */
    virtual bool initialize() = 0;
    /** Whether this process is the running instance. */
    virtual bool isPrimary() const = 0;
    /** Waits up to timeoutMs for a closing instance to end and takes its place; true on success. */
    virtual bool becomePrimary(int timeoutMs) = 0;
    /** Publishes the instance's state (2: closing); false when this process is not the primary one. */
    virtual bool setState(int state) = 0;
};
