// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/serialization/kesJson2Serialization.h"

#include <sstream>

#include "kescl/serialization/kesJson2SerializationInputStream.h"
#include "kescl/serialization/kesJson2SerializationOutputStream.h"
#include "kescl/serialization/kesSerializable.h"
#include "kescl/serialization/kesSerializationIoStream.h"

bool serializeToJsonStream(kesSerializable& record, std::ostream& stream, unsigned int flags)
{
    kesJson2SerializationOutputStream writer;
    writer.reset();
    writer.bind(&stream);
    kesSerializationIoStream io(writer);
    // A failed serialize skips flush and returns false at once.
    if (!record.serialize(io, flags)) {
        return false;
    }
    // After flush the stream's state decides, so a write error the stream recorded turns a
    // successful serialize into false.
    writer.flush();
    return stream.good();
}

std::string serializeToJsonText(kesSerializable& record, unsigned int flags)
{
    std::ostringstream stream;
    if (!serializeToJsonStream(record, stream, flags)) {
        // Partial output is dropped; callers see only an empty string.
        return {};
    }
    return stream.str();
}

bool deserializeFromJsonStream(kesSerializable& record, std::istream& stream, unsigned int flags)
{
    kesJson2SerializationInputStream reader;
    // A failed parse is not final: the record decides from the members that did parse.
    reader.bind(&stream);
    kesSerializationIoStream io(reader);
    // The same serialize method writes and reads a record; here the io wrapper around the reader
    // makes it read.
    return record.serialize(io, flags);
}

bool deserializeFromJsonText(kesSerializable& record, const std::string& text, unsigned int flags)
{
    // Empty text gives a null value, and the record then decides as it does after any failed
    // parse.
    std::istringstream stream(text);
    return deserializeFromJsonStream(record, stream, flags);
}
