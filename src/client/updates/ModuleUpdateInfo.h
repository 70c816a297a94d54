// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "client/updates/BaseModuleUpdateInfo.h"

/** The update-check reply: the offered version, where its installer is and how to start it (UTF-8). */
class ModuleUpdateInfo : public BaseModuleUpdateInfo
{
public:
    /** "downloadURL" and "installParameters" are required; "installerLaunchAppParameter" may be missing when read. */
    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override;

    const std::string& downloadURL() const;
    void setDownloadURL(const std::string& url);
    /** Whether downloadURL is an https address: an installer fetched any other way could be anyone's. */
    bool isDownloadUrlSecure() const;
    const std::string& installParameters() const;
    void setInstallParameters(const std::string& parameters);
    const std::string& installerLaunchAppParameter() const;
    void setInstallerLaunchAppParameter(const std::string& parameter);

private:
    std::string m_downloadURL;
    std::string m_installParameters;
    std::string m_installerLaunchAppParameter;
};
