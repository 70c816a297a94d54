// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

/**
 * Checks that the browser engine can be bound, installing it first when it is missing.
 * Child of the application object; reports once through finished().
 */
class AbstractCcAppWbaModuleChecker : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppWbaModuleChecker)

public:
    using QObject::QObject;
    ~AbstractCcAppWbaModuleChecker() override = default;

    /** Whether the user gave up the engine installation. */
    virtual bool isCancelledByUser() const = 0;

signals:
    void finished(bool ok);

public slots:
    virtual void check() = 0;
};
