// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <picojson.h>

#include "kescl/serialization/kesSerializationInputStream.h"
#include "kescl/serialization/kesSerializationInputStreamBinding.h"

/**
 * Reads records from JSON text: bind parses one JSON value from the stream, and the reads walk
 * that value. Child readers hold their own copies and may outlive their parent.
 */
class kesJson2SerializationInputStream : public kesSerializationInputStream, public kesSerializationInputStreamBinding
{
public:
    /** Deepest nesting of arrays and objects together that bind accepts. */
    static constexpr std::size_t kMaxNestingDepth = 100;

    kesJson2SerializationInputStream();
    explicit kesJson2SerializationInputStream(picojson::value value);

    std::shared_ptr<kesSerializationInputStream> child(const std::string& key) override;
    std::vector<std::shared_ptr<kesSerializationInputStream>> children(const std::string& key) override;
    bool readString(const std::string& key, std::string& value) override;
    bool readDouble(const std::string& key, double& value) override;
    bool readBool(const std::string& key, bool& value) override;
    void reset() override;

    /**
     * Parses one JSON value from the stream. After a syntax error or a cut the value keeps the
     * members that parsed completely; text nested deeper than maxNestingDepth leaves it null.
     */
    bool bind(std::istream* stream) override;

    const picojson::value& value() const;

private:
    template <typename T>
    bool readScalar(const std::string& key, T& value) const;

    picojson::value m_value;
};
