// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QSharedPointer>

class AbstractDownloadFactory;
class CcAppModuleRestartManager;
class SqlSettingsTable;

/** The container of the program's long-lived background services; made once during start. */
class AbstractCcAppCore : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppCore)

public:
    using QObject::QObject;
    ~AbstractCcAppCore() override = default;

    /** Turns update requests for a shutdown into an application shutdown at a good moment. */
    virtual QSharedPointer<CcAppModuleRestartManager> moduleRestartManager() const = 0;
    /** Where downloads are made; it makes none without the downloads plug-in. */
    virtual QSharedPointer<AbstractDownloadFactory> downloadFactory() const = 0;
    /** The web UI's own settings in the program's database. */
    virtual QSharedPointer<SqlSettingsTable> webUiSettingsTable() const = 0;
};
