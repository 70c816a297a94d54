// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTaskResult.h"
#include "kescl/serialization/kesJson2Serialization.h"
#include "kescl/serialization/kesJson2SerializationInputStream.h"

namespace
{

// A record that reads, written again, must read back to the same text.
template <typename Record>
void checkRoundTrip(const std::string& text)
{
    // Input that does not parse is skipped; input that does parse must write non-empty text that
    // parses again and writes identical text, or the run aborts; the second write is compared with
    // the first, not with the input, so differences between the input and the writer's own form
    // are allowed.
    Record record;
    if (!deserializeFromJsonText(record, text)) {
        return;
    }
    const std::string written = serializeToJsonText(record);
    Record again;
    if (written.empty() || !deserializeFromJsonText(again, written) || serializeToJsonText(again) != written) {
        std::abort();
    }
}

// Follows the parsed picojson tree through the reader, trying every read on every node whatever
// its type, so reads of the wrong type must be survived; arrays must give one child per element
// and each object key a child, or the run aborts.
void walk(kesSerializationInputStream& reader, const picojson::value& value, int depth)
{
    // Recursion stops below depth 6, so deeply nested input cannot make the walk unbounded.
    if (depth > 6) {
        return;
    }
    std::string text;
    double number = 0;
    bool flag = false;
    reader.readString("", text);
    reader.readDouble("", number);
    reader.readBool("", flag);
    if (value.is<picojson::array>()) {
        const auto elements = reader.children("any");
        if (elements.size() != value.get<picojson::array>().size()) {
            std::abort();
        }
        for (std::size_t i = 0; i < elements.size(); ++i) {
            walk(*elements[i], value.get<picojson::array>()[i], depth + 1);
        }
        return;
    }
    if (!value.is<picojson::object>()) {
        return;
    }
    for (const auto& [key, member] : value.get<picojson::object>()) {
        reader.readString(key, text);
        reader.readDouble(key, number);
        reader.readBool(key, flag);
        const auto child = reader.child(key);
        if (!child) {
            std::abort();
        }
        walk(*child, member, depth + 1);
        // The result of children(key) is discarded; the call only exercises the reader on that
        // member.
        reader.children(key);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkRoundTrip<AdminTask>(text);
    checkRoundTrip<AdminTaskResult>(text);

    // The reader is bound to a stream over the same bytes, and its parsed value() is the tree that
    // walk follows.
    kesJson2SerializationInputStream reader;
    std::istringstream stream(text);
    reader.bind(&stream);
    walk(reader, reader.value(), 0);
    return 0;
}
