// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <ostream>

/**
 * Binds a writer to the standard output stream its text goes to; the stream stays the caller's.
 * The text is written once, when the writer is flushed.
 */
class kesSerializationOutputStreamBinding
{
public:
    kesSerializationOutputStreamBinding() = default;
    kesSerializationOutputStreamBinding(const kesSerializationOutputStreamBinding&) = delete;
    kesSerializationOutputStreamBinding& operator=(const kesSerializationOutputStreamBinding&) = delete;
    virtual ~kesSerializationOutputStreamBinding() = default;

    virtual bool bind(std::ostream* stream);
    virtual bool flush();

protected:
    std::ostream* boundStream() const;
    bool isFlushed() const;

private:
    std::ostream* m_stream = nullptr;
    bool m_flushed = false;
};
