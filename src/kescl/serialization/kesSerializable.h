// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

class kesSerializationIoStream;

/**
 * Base of every record kept or exchanged as JSON: serialize states the record's fields once and
 * reads or writes them depending on the side the io stream holds.
 */
class kesSerializable
{
public:
    kesSerializable() = default;
    kesSerializable(const kesSerializable&) = default;
    kesSerializable& operator=(const kesSerializable&) = default;
    virtual ~kesSerializable() = default;

    /** Reads the fields from a reader or writes them to a writer; flags travel on to nested records. */
    virtual bool serialize(kesSerializationIoStream& stream, unsigned int flags);
    virtual bool flag() const;
    virtual void setFlag(bool flag);

private:
    bool m_flag = false;
};
