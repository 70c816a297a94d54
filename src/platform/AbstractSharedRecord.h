// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

/**
 * A few bytes shared by the processes of one user under a name, with a lock that guards them.
 * The record lives as long as some process holds it open: the first to open it after that finds
 * it fresh and fills it. Nothing of it can be made or held by another user. One thread at a time.
 */
class AbstractSharedRecord
{
public:
    virtual ~AbstractSharedRecord();

    /** The record called name of size bytes; null when it cannot be made private to the user. */
    static std::unique_ptr<AbstractSharedRecord> create(const QString& name, int size);

    /** Takes the guard lock, waiting as long as it takes; false when the lock cannot be used. */
    virtual bool lock() = 0;
    virtual void unlock() = 0;
    /** Under the guard: makes the record usable here; fresh tells whether nobody else held it. */
    virtual bool open(bool& fresh) = 0;
    /** Under the guard: lets the record go; it vanishes with its last holder. */
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    /** The bytes while open; callers copy them under the guard. */
    virtual char* data() = 0;
    virtual int size() const = 0;
    /** Under the guard, without opening: the bytes while another process holds the record. */
    virtual bool peek(QByteArray& bytes) = 0;
};
