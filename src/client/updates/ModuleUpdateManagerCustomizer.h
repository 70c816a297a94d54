// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

class BaseModuleUpdateChecker;
class BaseModuleUpdateInfo;
class ModuleUpdateDataChecker;
class ModuleUpdateDataInstaller;
class ModuleUpdateDataRetriever;
class ModuleUpdateInstallPrerequisitesChecker;

/**
 * Makes the workers of one module's update pipeline and knows where its updates come from. Owned
 * by the module's update manager; used by one pipeline step at a time.
 */
class ModuleUpdateManagerCustomizer
{
public:
    ModuleUpdateManagerCustomizer() = default;
    ModuleUpdateManagerCustomizer(const ModuleUpdateManagerCustomizer&) = delete;
    ModuleUpdateManagerCustomizer& operator=(const ModuleUpdateManagerCustomizer&) = delete;
    virtual ~ModuleUpdateManagerCustomizer() = default;

    /** Whether scheduled checks are wanted for the module. */
    virtual bool autoCheckEnabled() = 0;
    /** A new checker for a pipeline asked for by initiator, or none. */
    virtual std::unique_ptr<BaseModuleUpdateChecker> createChecker(qint32 initiator, qint32 initiatorId) = 0;
    /** A retriever of the update described by info (may be none), or none. */
    virtual std::unique_ptr<ModuleUpdateDataRetriever> createRetriever(const BaseModuleUpdateInfo* info) = 0;
    /** A verifier of what retriever fetched, or none. */
    virtual std::unique_ptr<ModuleUpdateDataChecker> createDataChecker(
        const BaseModuleUpdateInfo* info, const std::shared_ptr<ModuleUpdateDataRetriever>& retriever)
        = 0;
    /** A judge of the install's prerequisites, or none. */
    virtual std::unique_ptr<ModuleUpdateInstallPrerequisitesChecker> createPrerequisitesChecker() = 0;
    /** An installer of what retriever fetched, or none. */
    virtual std::unique_ptr<ModuleUpdateDataInstaller> createInstaller(
        const BaseModuleUpdateInfo* info, const std::shared_ptr<ModuleUpdateDataRetriever>& retriever)
        = 0;
    /** The address a checker asks for the module's update. */
    virtual QString updateCheckUrl(qint32 initiator, qint32 initiatorId) = 0;
};
