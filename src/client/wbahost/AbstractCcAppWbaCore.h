// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QString>

/** The bound browser engine: local UI set-up, engine start and stop. */
class AbstractCcAppWbaCore : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppWbaCore)

public:
    using QObject::QObject;
    ~AbstractCcAppWbaCore() override = default;

    /** Sets up the local UI and starts the engine; false on failure. */
    virtual bool init(int argc, char** argv) = 0;
    /** Whether this process ran as one of the engine's sub-processes during init. */
    virtual bool isEngineSubProcess() const = 0;
    virtual void shutdownEngine() = 0;
    /** The engine's short name ("CEF", "IE"), empty when the entry reports none. */
    virtual QString engineShortName() const = 0;
    virtual QString engineVersion() const = 0;
};
