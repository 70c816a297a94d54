// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/workers/ModuleUpdateChecker.h"

#include <istream>

#include "client/updates/ModuleManager.h"
#include "client/updates/ModuleUpdateInfo.h"
#include "kescl/data/qt/DownloadDataIstreamByUrlProvider.h"
#include "kescl/serialization/kesJson2Serialization.h"
#include "kescl/version/AppVersion.h"

namespace
{
const std::string kInvalidResponse = "invalid response";
const std::string kInsecureDownloadUrl = "the installer's address is not an https address: ";
} // namespace

ModuleUpdateChecker::ModuleUpdateChecker(const std::shared_ptr<ModuleManager>& moduleManager,
    const std::shared_ptr<DownloadDataIstreamByUrlProvider>& provider, std::unique_ptr<ModuleUpdateInfo> info)
    : m_moduleManager(moduleManager)
    , m_provider(provider)
{
    m_infos.push_back(info ? std::move(info) : std::make_unique<ModuleUpdateInfo>());
}

ModuleUpdateChecker::~ModuleUpdateChecker() = default;

ModuleUpdateProgress* ModuleUpdateChecker::progress()
{
    return m_provider ? m_provider->progress() : nullptr;
}

std::string ModuleUpdateChecker::errorText() const
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_errorText.empty()) {
            return m_errorText;
        }
    }
    return m_provider ? m_provider->errorText() : std::string();
}

bool ModuleUpdateChecker::check()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_errorText.clear();
    }
    if (!m_provider || !m_provider->retrieve()) {
        return false;
    }
    std::istream* stream = m_provider->stream();
    if (!stream) {
        return false;
    }
    // Read into a copy, published whole: a reader never sees half a reply. What was read before a
    // failure is kept, as the reply's own fields.
    auto info = std::make_unique<ModuleUpdateInfo>(*current());
    const bool ok = deserializeFromJsonStream(*info, *stream, 0);
    if (ok && !info->downloadURL().empty() && !info->isDownloadUrlSecure()) {
        // Anyone on the way could swap an installer fetched in clear text for another program of
        // the maker's, which would then run as root: such an offer is never taken. A reply that
        // offers nothing to download names no installer at all.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_errorText = kInsecureDownloadUrl + info->downloadURL();
        return false;
    }
    publish(std::move(info));
    if (!ok) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_errorText = kInvalidResponse;
        return false;
    }
    return true;
}

bool ModuleUpdateChecker::isUpdateAvailable() const
{
    const std::string offered = current()->version();
    const std::string installed = m_moduleManager ? m_moduleManager->version() : std::string();
    if (offered == installed) {
        return false;
    }
    AppVersion offeredVersion;
    AppVersion installedVersion;
    offeredVersion.fromString(offered);
    installedVersion.fromString(installed);
    return offeredVersion.compare(installedVersion, true) > 0;
}

const BaseModuleUpdateInfo* ModuleUpdateChecker::updateInfo() const
{
    return current();
}

void ModuleUpdateChecker::setUpdateInfo(std::unique_ptr<BaseModuleUpdateInfo> info)
{
    if (!info) {
        publish(std::make_unique<ModuleUpdateInfo>());
        return;
    }
    if (auto* reply = dynamic_cast<ModuleUpdateInfo*>(info.get())) {
        info.release();
        publish(std::unique_ptr<ModuleUpdateInfo>(reply));
        return;
    }
    // Information of another kind offers a version and nothing to download.
    auto reply = std::make_unique<ModuleUpdateInfo>();
    reply->setVersion(info->version());
    publish(std::move(reply));
}

bool ModuleUpdateChecker::sameVersion(const BaseModuleUpdateInfo* a, const BaseModuleUpdateInfo* b) const
{
    const std::string first = a ? a->version() : std::string();
    const std::string second = b ? b->version() : std::string();
    return first == second;
}

void ModuleUpdateChecker::publish(std::unique_ptr<ModuleUpdateInfo> info)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_infos.push_back(std::move(info));
}

const ModuleUpdateInfo* ModuleUpdateChecker::current() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_infos.back().get();
}
