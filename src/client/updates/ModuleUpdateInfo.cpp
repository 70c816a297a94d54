// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/ModuleUpdateInfo.h"

#include <QString>
#include <QUrl>

#include "kescl/serialization/kesSerializationInputStream.h"
#include "kescl/serialization/kesSerializationIoStream.h"
#include "kescl/serialization/kesSerializationOutputStream.h"

namespace
{
const std::string kDownloadUrlKey = "downloadURL";
const std::string kInstallParametersKey = "installParameters";
const std::string kLaunchAppParameterKey = "installerLaunchAppParameter";
} // namespace

bool ModuleUpdateInfo::serialize(kesSerializationIoStream& stream, unsigned int flags)
{
    // The version comes first. A reply whose version is neither text nor a number within the
    // 64-bit range fails here, and nothing else is read.
    if (!BaseModuleUpdateInfo::serialize(stream, flags)) {
        return false;
    }
    // Writing always emits all three keys, including an empty launch parameter, so a written reply
    // reads back complete.
    if (kesSerializationOutputStream* writer = stream.writer()) {
        return writer->writeString(kDownloadUrlKey, m_downloadURL)
            && writer->writeString(kInstallParametersKey, m_installParameters)
            && writer->writeString(kLaunchAppParameterKey, m_installerLaunchAppParameter);
    }
    kesSerializationInputStream* reader = stream.reader();
    // The two required keys are read in order. A failure on "installParameters" leaves the
    // download URL already replaced.
    if (!reader || !reader->readString(kDownloadUrlKey, m_downloadURL)
        || !reader->readString(kInstallParametersKey, m_installParameters)) {
        return false;
    }
    // Older services do not send it, and nothing depends on it.
    reader->readString(kLaunchAppParameterKey, m_installerLaunchAppParameter);
    return true;
}

const std::string& ModuleUpdateInfo::downloadURL() const
{
    return m_downloadURL;
}

void ModuleUpdateInfo::setDownloadURL(const std::string& url)
{
    m_downloadURL = url;
}

bool ModuleUpdateInfo::isDownloadUrlSecure() const
{
    const QUrl url(QString::fromStdString(m_downloadURL), QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

const std::string& ModuleUpdateInfo::installParameters() const
{
    return m_installParameters;
}

void ModuleUpdateInfo::setInstallParameters(const std::string& parameters)
{
    m_installParameters = parameters;
}

const std::string& ModuleUpdateInfo::installerLaunchAppParameter() const
{
    return m_installerLaunchAppParameter;
}

void ModuleUpdateInfo::setInstallerLaunchAppParameter(const std::string& parameter)
{
    m_installerLaunchAppParameter = parameter;
}
