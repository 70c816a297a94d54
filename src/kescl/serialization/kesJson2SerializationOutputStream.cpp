// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/serialization/kesJson2SerializationOutputStream.h"

#include <utility>

kesJson2SerializationOutputStream::kesJson2SerializationOutputStream()
{
    reset();
}

// Writes only when a stream is bound and not yet flushed; child writers are never bound, so their
// content reaches text only through the parent's buildValue.
kesJson2SerializationOutputStream::~kesJson2SerializationOutputStream()
{
    flush();
}

std::shared_ptr<kesSerializationOutputStream> kesJson2SerializationOutputStream::child(
    const std::string& key, bool arrayItem)
{
    // A key holding a scalar gets no child; a key already holding children gets one more, which
    // buildValue groups with them.
    if (m_object.count(key) != 0) {
        return nullptr;
    }
    auto writer = std::make_shared<kesJson2SerializationOutputStream>();
    m_children.emplace(key, Child {writer, arrayItem});
    return writer;
}

bool kesJson2SerializationOutputStream::writeString(const std::string& key, const std::string& value)
{
    m_object[key] = picojson::value(value);
    return true;
}

bool kesJson2SerializationOutputStream::writeDouble(const std::string& key, double value)
{
    // picojson refuses NaN and infinities with std::overflow_error before anything changes.
    m_object[key] = picojson::value(value);
    return true;
}

bool kesJson2SerializationOutputStream::writeBool(const std::string& key, bool value)
{
    m_object[key] = picojson::value(value);
    return true;
}

void kesJson2SerializationOutputStream::reset()
{
    m_object.clear();
    m_children.clear();
}

bool kesJson2SerializationOutputStream::flush()
{
    std::ostream* stream = boundStream();
    // The base flush marks the writer flushed, so later flushes, including the destructor's, write
    // nothing until bind is called again.
    if (!stream || isFlushed()) {
        return false;
    }
    const std::string text = buildValue().serialize();
    stream->write(text.data(), static_cast<std::streamsize>(text.size()));
    return kesSerializationOutputStreamBinding::flush();
}

picojson::value kesJson2SerializationOutputStream::buildValue() const
{
    picojson::object object = m_object;
    // alone stays true only with no scalars and a single child key; the writer's value is then
    // that key's array itself, e.g. two "item" children give [{...},{...}], not {"item":[...]}.
    bool alone = object.empty();
    for (auto group = m_children.begin(); group != m_children.end();) {
        const auto groupEnd = m_children.upper_bound(group->first);
        if (groupEnd != m_children.end()) {
            alone = false;
        }
        const auto count = std::distance(group, groupEnd);
        // Two or more children under a key always form an array; a single arrayItem child does so
        // only when alone, else it becomes a plain member.
        const bool arrayLike = count >= 2 || (group->second.arrayItem && alone);
        if (arrayLike) {
            picojson::array items;
            for (auto item = group; item != groupEnd; ++item) {
                items.push_back(item->second.writer->buildValue());
            }
            if (alone) {
                return picojson::value(std::move(items));
            }
            object[group->first] = picojson::value(std::move(items));
        } else {
            object[group->first] = group->second.writer->buildValue();
        }
        group = groupEnd;
    }
    return picojson::value(std::move(object));
}
