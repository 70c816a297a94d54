// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <vector>

#include "client/updates/BaseModuleUpdateInfo.h"
#include "client/updates/Html5UiUpdateFileInfo.h"

/** The descriptor "file_desc.json" of a local UI copy: its version, base URL and file list (UTF-8). */
class Html5UiUpdateInfo : public BaseModuleUpdateInfo
{
public:
    /** "files" may be missing; a file entry that fails ends the read, keeping the entries before it. */
    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override;

    const std::string& baseUrl() const;
    void setBaseUrl(const std::string& baseUrl);
    const std::vector<Html5UiUpdateFileInfo>& files() const;
    void setFiles(const std::vector<Html5UiUpdateFileInfo>& files);

private:
    std::string m_baseUrl;
    std::vector<Html5UiUpdateFileInfo> m_files;
};
