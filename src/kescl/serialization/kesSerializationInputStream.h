// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>
#include <vector>

/**
 * Abstract reader of a record's fields. An empty key addresses the reader's own value, any other
 * key a member of it.
 */
class kesSerializationInputStream
{
public:
    kesSerializationInputStream() = default;
    kesSerializationInputStream(const kesSerializationInputStream&) = delete;
    kesSerializationInputStream& operator=(const kesSerializationInputStream&) = delete;
    virtual ~kesSerializationInputStream() = default;

    /** A reader over the member named key, or none when there is no such member. */
    virtual std::shared_ptr<kesSerializationInputStream> child(const std::string& key) = 0;
    /** One reader per element of the member named key (a single value counts as one element). */
    virtual std::vector<std::shared_ptr<kesSerializationInputStream>> children(const std::string& key) = 0;
    /** Reads a text; false, with value untouched, when it is missing or not a text. */
    virtual bool readString(const std::string& key, std::string& value) = 0;
    /** Reads a number; false, with value untouched, when it is missing or not a number. */
    virtual bool readDouble(const std::string& key, double& value) = 0;
    /** Reads a boolean; false, with value untouched, when it is missing or not a boolean. */
    virtual bool readBool(const std::string& key, bool& value) = 0;
    /** Returns the reader to its initial position, where a reader has one. */
    virtual void reset() = 0;
};
