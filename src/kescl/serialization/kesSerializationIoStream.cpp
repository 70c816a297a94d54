// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/serialization/kesSerializationIoStream.h"

#include <utility>

#include "kescl/serialization/kesSerializationInputStream.h"
#include "kescl/serialization/kesSerializationOutputStream.h"

// The aliasing constructor gives a pointer that owns nothing: the caller keeps the stream alive.
kesSerializationIoStream::kesSerializationIoStream(kesSerializationInputStream& reader)
    : m_reader(std::shared_ptr<kesSerializationInputStream>(), &reader)
{
}

// Non-owning like the reader form: the writer must outlive this io stream.
kesSerializationIoStream::kesSerializationIoStream(kesSerializationOutputStream& writer)
    : m_writer(std::shared_ptr<kesSerializationOutputStream>(), &writer)
{
}

// Shares ownership, so an io stream built around a child reader or writer keeps it alive after the
// parent io stream is gone.
kesSerializationIoStream::kesSerializationIoStream(std::shared_ptr<kesSerializationInputStream> reader)
    : m_reader(std::move(reader))
{
}

kesSerializationIoStream::kesSerializationIoStream(std::shared_ptr<kesSerializationOutputStream> writer)
    : m_writer(std::move(writer))
{
}

kesSerializationInputStream* kesSerializationIoStream::reader() const
{
    return m_reader.get();
}

kesSerializationOutputStream* kesSerializationIoStream::writer() const
{
    return m_writer.get();
}

std::shared_ptr<kesSerializationIoStream> kesSerializationIoStream::childStream(
    const std::string& key, bool arrayItem) const
{
    // Each constructor sets one side only, so at most one branch runs; a null shared pointer
    // passed in leaves neither side set and gives none.
    if (m_reader) {
        auto child = m_reader->child(key);
        return child ? std::make_shared<kesSerializationIoStream>(std::move(child)) : nullptr;
    }
    if (m_writer) {
        // arrayItem is passed only on this side; a null child, such as the JSON writer's refusal
        // of a key holding a scalar, gives none.
        auto child = m_writer->child(key, arrayItem);
        return child ? std::make_shared<kesSerializationIoStream>(std::move(child)) : nullptr;
    }
    return nullptr;
}

// Writers get an empty list: a writer builds a list by one childStream call per element under the
// same key.
std::vector<std::shared_ptr<kesSerializationIoStream>> kesSerializationIoStream::childStreams(
    const std::string& key) const
{
    std::vector<std::shared_ptr<kesSerializationIoStream>> streams;
    if (m_reader) {
        for (auto& child : m_reader->children(key)) {
            streams.push_back(std::make_shared<kesSerializationIoStream>(std::move(child)));
        }
    }
    return streams;
}
