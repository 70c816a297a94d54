// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/updates/BaseModuleUpdateChecker.h"

class DownloadDataIstreamByUrlProvider;
class ModuleManager;
class ModuleUpdateInfo;

/**
 * Asks the update service whether a newer version of a module is on offer: downloads the check
 * address and reads the JSON reply. Owned by the update manager; check runs on the update worker,
 * the queries may come from any thread while it runs.
 */
class ModuleUpdateChecker : public BaseModuleUpdateChecker
{
public:
    /** provider downloads the check address; info is the information held until a check reads another. */
    ModuleUpdateChecker(const std::shared_ptr<ModuleManager>& moduleManager,
        const std::shared_ptr<DownloadDataIstreamByUrlProvider>& provider, std::unique_ptr<ModuleUpdateInfo> info);
    ~ModuleUpdateChecker() override;

    /** The provider's progress, whose abort stops the check's download. */
    ModuleUpdateProgress* progress() override;
    /** "invalid response" for a reply that does not read, else the provider's error. */
    std::string errorText() const override;
    bool check() override;
    /** Whether the offered version is higher than the module's, compared as two decimal numbers. */
    bool isUpdateAvailable() const override;
    const BaseModuleUpdateInfo* updateInfo() const override;
    void setUpdateInfo(std::unique_ptr<BaseModuleUpdateInfo> info) override;
    /** The two version texts are equal byte for byte. */
    bool sameVersion(const BaseModuleUpdateInfo* a, const BaseModuleUpdateInfo* b) const override;

private:
    void publish(std::unique_ptr<ModuleUpdateInfo> info);
    const ModuleUpdateInfo* current() const;

    std::shared_ptr<ModuleManager> m_moduleManager;
    std::shared_ptr<DownloadDataIstreamByUrlProvider> m_provider;
    // Guards the two fields below. Every information ever held stays until the checker goes: a
    // reader on another thread may still hold the pointer that updateInfo gave it.
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<ModuleUpdateInfo>> m_infos;
    std::string m_errorText;
};
