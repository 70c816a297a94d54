// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <memory>

#include <QSharedPointer>
#include <QString>

#include "client/updates/ModuleUpdateManagerCustomizer.h"

class AbstractDownloadFactory;
class ModuleManager;

/**
 * The pipeline of a module whose updates are installers offered by the update service: checks a
 * URL, downloads into a folder of the user's own, verifies the signer and runs the installer
 * through the task service (or directly when allowed). Owned by the module's update manager; used
 * on its worker thread, and on the main thread when a saved manager is restored.
 */
class QtAppModuleUpdateManagerCustomizer : public ModuleUpdateManagerCustomizer
{
public:
    /** The initiator whose installs need not go through the task service. */
    static constexpr qint32 kInitiatorWithoutService = 2;

    /**
     * adminServerName is the task service's socket path, or its bare name, then taken in the
     * service's socket folder; an empty downloadFolder means the user's private temporary folder.
     */
    QtAppModuleUpdateManagerCustomizer(const QSharedPointer<AbstractDownloadFactory>& factory,
        const QString& adminServerName, const std::shared_ptr<ModuleManager>& moduleManager, const QString& checkUrl,
        bool requireModuleState, bool allowInstallWhileQuitting, bool allowWithoutService,
        const QString& downloadFolder);
    ~QtAppModuleUpdateManagerCustomizer() override;

    bool autoCheckEnabled() override;
    /** A checker of updateCheckUrl; remembers the initiator for the installers made later. */
    std::unique_ptr<BaseModuleUpdateChecker> createChecker(qint32 initiator, qint32 initiatorId) override;
    std::unique_ptr<ModuleUpdateDataRetriever> createRetriever(const BaseModuleUpdateInfo* info) override;
    std::unique_ptr<ModuleUpdateDataChecker> createDataChecker(
        const BaseModuleUpdateInfo* info, const std::shared_ptr<ModuleUpdateDataRetriever>& retriever) override;
    std::unique_ptr<ModuleUpdateInstallPrerequisitesChecker> createPrerequisitesChecker() override;
    /** None unless the retriever holds a file. */
    std::unique_ptr<ModuleUpdateDataInstaller> createInstaller(
        const BaseModuleUpdateInfo* info, const std::shared_ptr<ModuleUpdateDataRetriever>& retriever) override;
    /** The check URL given at construction. */
    QString updateCheckUrl(qint32 initiator, qint32 initiatorId) override;

    QString downloadFolder() const;

private:
    QSharedPointer<AbstractDownloadFactory> m_factory;
    const QString m_adminServerName;
    std::shared_ptr<ModuleManager> m_moduleManager;
    const QString m_checkUrl;
    const bool m_requireModuleState;
    const bool m_allowInstallWhileQuitting;
    const bool m_allowWithoutService;
    std::atomic<qint32> m_initiator {0};
    const bool m_waitForInstaller = true;
    const QString m_downloadFolder;
};
