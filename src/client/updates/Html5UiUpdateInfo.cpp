// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/Html5UiUpdateInfo.h"

#include "kescl/serialization/kesSerializationInputStream.h"
#include "kescl/serialization/kesSerializationIoStream.h"
#include "kescl/serialization/kesSerializationOutputStream.h"

namespace
{
const std::string kBaseUrlKey = "baseUrl";
const std::string kFilesKey = "files";
} // namespace

bool Html5UiUpdateInfo::serialize(kesSerializationIoStream& stream, unsigned int flags)
{
    // The base handles "version" first. If that fails, the base URL and the files are left
    // untouched.
    if (!BaseModuleUpdateInfo::serialize(stream, flags)) {
        return false;
    }
    if (kesSerializationOutputStream* writer = stream.writer()) {
        if (!writer->writeString(kBaseUrlKey, m_baseUrl)) {
            return false;
        }
        for (Html5UiUpdateFileInfo& file : m_files) {
            // Each entry gets its own child stream under "files", in the vector's order. A failed
            // entry ends the write with the earlier entries already written.
            const std::shared_ptr<kesSerializationIoStream> item = stream.childStream(kFilesKey, true);
            if (!item || !file.serialize(*item, flags)) {
                return false;
            }
        }
        return true;
    }
    kesSerializationInputStream* reader = stream.reader();
    if (!reader || !reader->readString(kBaseUrlKey, m_baseUrl)) {
        return false;
    }
    // The list is cleared before reading. A failure part-way leaves only the entries read so far,
    // and none of the previous list. With no "files" children, the list stays empty.
    m_files.clear();
    for (const std::shared_ptr<kesSerializationIoStream>& item : stream.childStreams(kFilesKey)) {
        Html5UiUpdateFileInfo file;
        if (!file.serialize(*item, flags)) {
            return false;
        }
        m_files.push_back(file);
    }
    return true;
}

const std::string& Html5UiUpdateInfo::baseUrl() const
{
    return m_baseUrl;
}

void Html5UiUpdateInfo::setBaseUrl(const std::string& baseUrl)
{
    m_baseUrl = baseUrl;
}

const std::vector<Html5UiUpdateFileInfo>& Html5UiUpdateInfo::files() const
{
    return m_files;
}

void Html5UiUpdateInfo::setFiles(const std::vector<Html5UiUpdateFileInfo>& files)
{
    m_files = files;
}
