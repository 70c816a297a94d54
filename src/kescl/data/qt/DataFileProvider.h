// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "kescl/data/qt/DataProvider.h"

/** A provider that offers its data as a file on disk. */
class DataFileProvider : public DataProvider
{
public:
    /** The file's path, UTF-8; empty when there is none. */
    virtual std::string filePath() const = 0;
    virtual bool setFileName(const std::string& fileName) = 0;
    /** The folder the file is fetched into. */
    virtual bool setFolder(const std::string& folder) = 0;
};
