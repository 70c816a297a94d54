// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "kescl/serialization/kesSerializable.h"
#include "kescl/version/AppVersion.h"

class VersionInfoBlock;

/**
 * The version resource of one executable or library: its nine standard strings and the two
 * numeric versions of its fixed part. A plain value; load it again to read another file.
 */
class WinBinaryFileVersionInfo : public kesSerializable
{
public:
    WinBinaryFileVersionInfo();
    /** Loads the file at once; callers that need the outcome call load() themselves. */
    explicit WinBinaryFileVersionInfo(const std::wstring& path);
    ~WinBinaryFileVersionInfo() override;

    /** Replaces everything by the file's version resource; false when the file has none. */
    bool load(const std::wstring& path);
    std::string productVersionString() const;
    /**
     * The "ProductVersion" string as the file has it, neither normalised nor cleaned, for checks
     * that must match it exactly; empty when the file has none.
     */
    std::wstring rawProductVersionString() const;
    /** Every text and both numeric versions (as "...Digit" texts) are required. */
    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override;

    std::string companyName;
    std::string fileDescription;
    std::string fileVersion;
    std::string internalName;
    std::string legalCopyright;
    std::string originalFilename;
    std::string productName;
    std::string productVersion;
    std::string specialBuild;
    AppVersion numericProductVersion;
    AppVersion numericFileVersion;

protected:
    void clear();

private:
    std::wstring m_rawProductVersion;

    bool readFixedInfo(const VersionInfoBlock& block);
    bool readStrings(const VersionInfoBlock& block);
};
