// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

// Typed scalar fields of records. Every value travels as a JSON string: integers in decimal,
// booleans as "0" or "1", enumerations by name. The serialize... forms read or write depending on
// the io stream, so that a record lists each field once for both directions.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class kesSerializable;
class kesSerializationInputStream;
class kesSerializationIoStream;
class kesSerializationOutputStream;

/** The {value, name} pairs of an enumeration; the first pair holding a value names it. */
using kesEnumValueNames = std::vector<std::pair<int, std::string>>;

bool readUIntValue(kesSerializationInputStream& in, const std::string& key, std::uint32_t& value);
bool writeUIntValue(kesSerializationOutputStream& out, const std::string& key, std::uint32_t value);
/**
 * An unsigned 32-bit number written as decimal digits and nothing else: no blanks, sign, point,
 * exponent, base prefix or text after it, and no value past 32 bits. For values that name
 * something, where a number read out of a longer text would name something else.
 */
bool readDecimalUIntValue(kesSerializationInputStream& in, const std::string& key, std::uint32_t& value);
bool readIntValue(kesSerializationInputStream& in, const std::string& key, std::int32_t& value);
bool writeIntValue(kesSerializationOutputStream& out, const std::string& key, std::int32_t value);
bool readBoolValue(kesSerializationInputStream& in, const std::string& key, bool& value);
bool writeBoolValue(kesSerializationOutputStream& out, const std::string& key, bool value);
bool readEnumValue(kesSerializationInputStream& in, const std::string& key, int& value, const kesEnumValueNames& names);
bool writeEnumValue(
    kesSerializationOutputStream& out, const std::string& key, int value, const kesEnumValueNames& names);

template <typename Enum, typename = std::enable_if_t<std::is_enum_v<Enum>>>
bool readEnumValue(kesSerializationInputStream& in, const std::string& key, Enum& value, const kesEnumValueNames& names)
{
    int raw = 0;
    if (!readEnumValue(in, key, raw, names)) {
        return false;
    }
    value = static_cast<Enum>(raw);
    return true;
}

template <typename Enum, typename = std::enable_if_t<std::is_enum_v<Enum>>>
bool writeEnumValue(
    kesSerializationOutputStream& out, const std::string& key, Enum value, const kesEnumValueNames& names)
{
    return writeEnumValue(out, key, static_cast<int>(value), names);
}

bool serializeStringValue(kesSerializationIoStream& io, const std::string& key, std::string& value);
bool serializeUIntValue(kesSerializationIoStream& io, const std::string& key, std::uint32_t& value);
/** Reads with readDecimalUIntValue, writes as serializeUIntValue does. */
bool serializeDecimalUIntValue(kesSerializationIoStream& io, const std::string& key, std::uint32_t& value);
bool serializeIntValue(kesSerializationIoStream& io, const std::string& key, std::int32_t& value);
bool serializeBoolValue(kesSerializationIoStream& io, const std::string& key, bool& value);
bool serializeEnumValue(
    kesSerializationIoStream& io, const std::string& key, int& value, const kesEnumValueNames& names);

template <typename Enum, typename = std::enable_if_t<std::is_enum_v<Enum>>>
bool serializeEnumValue(
    kesSerializationIoStream& io, const std::string& key, Enum& value, const kesEnumValueNames& names)
{
    int raw = static_cast<int>(value);
    if (!serializeEnumValue(io, key, raw, names)) {
        return false;
    }
    value = static_cast<Enum>(raw);
    return true;
}

/**
 * A nested record under key. Writing needs a child writer; reading keeps the record's defaults
 * when the member is missing, but a member that is present must read successfully.
 */
bool serializeChildRecord(
    kesSerializationIoStream& io, const std::string& key, kesSerializable& record, unsigned int flags);
