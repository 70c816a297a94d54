// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

// Whole records to and from JSON text, through kesJson2SerializationOutputStream and
// kesJson2SerializationInputStream.

#include <istream>
#include <ostream>
#include <string>

class kesSerializable;

/** Writes the record as compact JSON; on failure what was written before it still reaches the stream. */
bool serializeToJsonStream(kesSerializable& record, std::ostream& stream, unsigned int flags = 0);
/** The record as compact JSON text, or an empty text when it cannot be written. */
std::string serializeToJsonText(kesSerializable& record, unsigned int flags = 0);
/**
 * Reads the record from one JSON value in the stream. A text that is cut or not JSON still reads
 * when every member the record requires parsed completely before the break.
 */
bool deserializeFromJsonStream(kesSerializable& record, std::istream& stream, unsigned int flags = 0);
bool deserializeFromJsonText(kesSerializable& record, const std::string& text, unsigned int flags = 0);
