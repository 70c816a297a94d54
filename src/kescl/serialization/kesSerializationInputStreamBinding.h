// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <istream>

/** Binds a reader to the standard input stream it reads from; the stream stays the caller's. */
class kesSerializationInputStreamBinding
{
public:
    kesSerializationInputStreamBinding() = default;
    kesSerializationInputStreamBinding(const kesSerializationInputStreamBinding&) = delete;
    kesSerializationInputStreamBinding& operator=(const kesSerializationInputStreamBinding&) = delete;
    virtual ~kesSerializationInputStreamBinding() = default;

    virtual bool bind(std::istream* stream);

protected:
    std::istream* boundStream() const;

private:
    std::istream* m_stream = nullptr;
};
