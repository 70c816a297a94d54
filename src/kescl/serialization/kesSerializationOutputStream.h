// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

/** Abstract writer of a record's fields: scalar members plus child writers for nested records. */
class kesSerializationOutputStream
{
public:
    kesSerializationOutputStream() = default;
    kesSerializationOutputStream(const kesSerializationOutputStream&) = delete;
    kesSerializationOutputStream& operator=(const kesSerializationOutputStream&) = delete;
    virtual ~kesSerializationOutputStream() = default;

    /** A new writer for a nested record under key (one of a list when arrayItem), or none. */
    virtual std::shared_ptr<kesSerializationOutputStream> child(const std::string& key, bool arrayItem) = 0;
    /** Sets the member key to a text, replacing an earlier value. */
    virtual bool writeString(const std::string& key, const std::string& value) = 0;
    /** Sets the member key to a number, replacing an earlier value. */
    virtual bool writeDouble(const std::string& key, double value) = 0;
    /** Sets the member key to a boolean, replacing an earlier value. */
    virtual bool writeBool(const std::string& key, bool value) = 0;
    /** Drops everything written so far. */
    virtual void reset() = 0;
};
