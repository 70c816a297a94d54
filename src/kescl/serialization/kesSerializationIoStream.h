// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>
#include <vector>

class kesSerializationInputStream;
class kesSerializationOutputStream;

/**
 * What a record's serialize receives: exactly one side, a reader or a writer. The top-level io
 * stream refers to a stream on the caller's stack; those of nested records share their streams.
 */
class kesSerializationIoStream
{
public:
    explicit kesSerializationIoStream(kesSerializationInputStream& reader);
    explicit kesSerializationIoStream(kesSerializationOutputStream& writer);
    explicit kesSerializationIoStream(std::shared_ptr<kesSerializationInputStream> reader);
    explicit kesSerializationIoStream(std::shared_ptr<kesSerializationOutputStream> writer);

    /** The reader, or null when this io stream writes. */
    kesSerializationInputStream* reader() const;
    /** The writer, or null when this io stream reads. */
    kesSerializationOutputStream* writer() const;

    /** The io stream of the nested record under key, or none. */
    std::shared_ptr<kesSerializationIoStream> childStream(const std::string& key, bool arrayItem) const;
    /** When reading, one io stream per list element under key; when writing always empty. */
    std::vector<std::shared_ptr<kesSerializationIoStream>> childStreams(const std::string& key) const;

private:
    std::shared_ptr<kesSerializationInputStream> m_reader;
    std::shared_ptr<kesSerializationOutputStream> m_writer;
};
