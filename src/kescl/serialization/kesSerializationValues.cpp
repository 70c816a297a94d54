// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/serialization/kesSerializationValues.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "kescl/serialization/kesSerializable.h"
#include "kescl/serialization/kesSerializationInputStream.h"
#include "kescl/serialization/kesSerializationIoStream.h"
#include "kescl/serialization/kesSerializationOutputStream.h"

namespace
{

// Standard extraction: leading white space is skipped and text after the value is ignored.
template <typename T>
bool extract(kesSerializationInputStream& in, const std::string& key, T& value)
{
    std::string text;
    if (!in.readString(key, text)) {
        return false;
    }
    std::istringstream stream(text);
    // The classic locale keeps parsing independent of the global locale, so no digit grouping or
    // local decimal sign is accepted.
    stream.imbue(std::locale::classic());
    if constexpr (std::is_unsigned_v<T>) {
        // Extraction would wrap "-1" around to the largest value instead of failing.
        stream >> std::ws;
        if (stream.peek() == '-') {
            return false;
        }
    }
    T extracted {};
    // Fails on empty or white-space-only text and on values out of range for T, e.g. "4294967296"
    // for a 32-bit unsigned; value is assigned only on success.
    if (!(stream >> extracted)) {
        return false;
    }
    value = extracted;
    return true;
}

template <typename T>
bool insert(kesSerializationOutputStream& out, const std::string& key, T value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // Classic locale again: 1234567 becomes "1234567" with no separators, matching what extract
    // accepts.
    stream << value;
    return out.writeString(key, stream.str());
}

template <typename T, typename Read, typename Write>
bool serializeValue(kesSerializationIoStream& io, const std::string& key, T& value, Read read, Write write)
{
    // The reader side is used when set; an io stream with neither side fails.
    if (auto* in = io.reader()) {
        return read(*in, key, value);
    }
    if (auto* out = io.writer()) {
        return write(*out, key, value);
    }
    return false;
}

} // namespace

bool readUIntValue(kesSerializationInputStream& in, const std::string& key, std::uint32_t& value)
{
    return extract(in, key, value);
}

bool readDecimalUIntValue(kesSerializationInputStream& in, const std::string& key, std::uint32_t& value)
{
    std::string text;
    if (!in.readString(key, text) || text.empty()) {
        return false;
    }
    // 64-bit accumulation with a check after every digit: the running value is at most 4294967295
    // before multiplying, so number * 10 + 9 cannot overflow; "4294967296" fails at its last
    // digit. Leading zeros pass, "007" gives 7.
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        if (number > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

bool writeUIntValue(kesSerializationOutputStream& out, const std::string& key, std::uint32_t value)
{
    return insert(out, key, value);
}

bool readIntValue(kesSerializationInputStream& in, const std::string& key, std::int32_t& value)
{
    return extract(in, key, value);
}

bool writeIntValue(kesSerializationOutputStream& out, const std::string& key, std::int32_t value)
{
    return insert(out, key, value);
}

bool readBoolValue(kesSerializationInputStream& in, const std::string& key, bool& value)
{
    int number = 0;
    // Only the numbers 0 and 1 are accepted: "2" fails and leaves value untouched, while " 1"
    // passes since extract skips leading white space.
    if (!extract(in, key, number) || (number != 0 && number != 1)) {
        return false;
    }
    value = number == 1;
    return true;
}

bool writeBoolValue(kesSerializationOutputStream& out, const std::string& key, bool value)
{
    return insert(out, key, value ? 1 : 0);
}

bool readEnumValue(kesSerializationInputStream& in, const std::string& key, int& value, const kesEnumValueNames& names)
{
    std::string word;
    // Extracting into a string reads one white-space-delimited word, so " red " matches the name
    // "red" and a name containing a blank can never match.
    if (!extract(in, key, word)) {
        return false;
    }
    // With duplicate names the first pair wins, so reading may give a different number than the
    // one written.
    const auto entry = std::find_if(names.begin(), names.end(), [&](const auto& e) { return e.second == word; });
    if (entry == names.end()) {
        return false;
    }
    value = entry->first;
    return true;
}

bool writeEnumValue(
    kesSerializationOutputStream& out, const std::string& key, int value, const kesEnumValueNames& names)
{
    const auto entry = std::find_if(names.begin(), names.end(), [&](const auto& e) { return e.first == value; });
    // A value without a name writes nothing and fails.
    if (entry == names.end()) {
        return false;
    }
    return out.writeString(key, entry->second);
}

bool serializeStringValue(kesSerializationIoStream& io, const std::string& key, std::string& value)
{
    // Generic lambdas adapt the stream's own string calls to the read/write shape serializeValue
    // expects.
    return serializeValue(
        io, key, value, [](auto& in, const auto& k, auto& v) { return in.readString(k, v); },
        [](auto& out, const auto& k, const auto& v) { return out.writeString(k, v); });
}

bool serializeUIntValue(kesSerializationIoStream& io, const std::string& key, std::uint32_t& value)
{
    return serializeValue(io, key, value, readUIntValue, writeUIntValue);
}

bool serializeDecimalUIntValue(kesSerializationIoStream& io, const std::string& key, std::uint32_t& value)
{
    return serializeValue(io, key, value, readDecimalUIntValue, writeUIntValue);
}

bool serializeIntValue(kesSerializationIoStream& io, const std::string& key, std::int32_t& value)
{
    return serializeValue(io, key, value, readIntValue, writeIntValue);
}

bool serializeBoolValue(kesSerializationIoStream& io, const std::string& key, bool& value)
{
    // Booleans go through the "0"/"1" text form, not the stream's own writeBool.
    return serializeValue(io, key, value, readBoolValue, writeBoolValue);
}

bool serializeEnumValue(
    kesSerializationIoStream& io, const std::string& key, int& value, const kesEnumValueNames& names)
{
    // Captures names by reference; the lambdas run only inside this call.
    return serializeValue(
        io, key, value, [&](auto& in, const auto& k, auto& v) { return readEnumValue(in, k, v, names); },
        [&](auto& out, const auto& k, const auto& v) { return writeEnumValue(out, k, v, names); });
}

bool serializeChildRecord(
    kesSerializationIoStream& io, const std::string& key, kesSerializable& record, unsigned int flags)
{
    // arrayItem is false here, so a JSON writer stores a single child under key as an object
    // member, not a list.
    const auto child = io.childStream(key, false);
    if (!child) {
        // A reader without the member keeps the defaults; a writer must get its child.
        return io.reader() != nullptr;
    }
    // The base kesSerializable::serialize returns false, so a record type without its own
    // serialize makes this fail.
    return record.serialize(*child, flags);
}
