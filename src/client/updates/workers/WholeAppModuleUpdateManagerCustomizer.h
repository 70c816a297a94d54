// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/updates/workers/QtAppModuleUpdateManagerCustomizer.h"

/**
 * The pipeline of the program itself: checks "/desktop_init/up" on the service host with the
 * common query and the initiator, installs at once (also while the application quits), and starts
 * the installer directly only when the program folder is writable. Owned by the program's update
 * manager.
 */
class WholeAppModuleUpdateManagerCustomizer : public QtAppModuleUpdateManagerCustomizer
{
public:
    /** The path of the update check on the service host. */
    static constexpr const char* kUpdateCheckPath = "/desktop_init/up";

    /**
     * adminServerName is the task service's socket (adminTasksSocketPath(), or its bare name
     * kAdminTasksSocketName); appDirWritable is
     * isAppDirWritable of the program folder, probed once per run.
     */
    WholeAppModuleUpdateManagerCustomizer(const QSharedPointer<AbstractDownloadFactory>& factory,
        const QString& adminServerName, const std::shared_ptr<ModuleManager>& moduleManager, bool appDirWritable);

    /** The service's update check with the common query, "&initiator=" and "&initiatorId=". */
    QString updateCheckUrl(qint32 initiator, qint32 initiatorId) override;
};
