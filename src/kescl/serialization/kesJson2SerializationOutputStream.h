// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>
#include <picojson.h>

#include "kescl/serialization/kesSerializationOutputStream.h"
#include "kescl/serialization/kesSerializationOutputStreamBinding.h"

/**
 * Writes records as compact JSON text with object keys in byte order. Scalars and child writers
 * are collected first; the text is built and written once, when the writer is flushed or, still
 * unflushed, destroyed.
 */
class kesJson2SerializationOutputStream : public kesSerializationOutputStream,
                                          public kesSerializationOutputStreamBinding
{
public:
    kesJson2SerializationOutputStream();
    ~kesJson2SerializationOutputStream() override;

    std::shared_ptr<kesSerializationOutputStream> child(const std::string& key, bool arrayItem) override;
    bool writeString(const std::string& key, const std::string& value) override;
    /** Throws std::overflow_error for a value that is not finite: JSON has no text for it. */
    bool writeDouble(const std::string& key, double value) override;
    bool writeBool(const std::string& key, bool value) override;
    void reset() override;
    bool flush() override;

private:
    struct Child
    {
        std::shared_ptr<kesJson2SerializationOutputStream> writer;
        bool arrayItem = false;
    };

    picojson::value buildValue() const;

    picojson::object m_object;
    // Children with equal keys keep their order of creation.
    std::multimap<std::string, Child> m_children;
};
