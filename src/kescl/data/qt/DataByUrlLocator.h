// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

/** Names the address a provider fetches its data from. */
class DataByUrlLocator
{
public:
    DataByUrlLocator() = default;
    DataByUrlLocator(const DataByUrlLocator&) = delete;
    DataByUrlLocator& operator=(const DataByUrlLocator&) = delete;

    /** Takes the address as UTF-8 text; always true. */
    virtual bool setUrl(const std::string& url) = 0;
    /** The address as UTF-8 text, in its readable form. */
    virtual std::string url() const = 0;
    virtual ~DataByUrlLocator() = default;
};
