// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

#include "platform/AbstractSharedRecord.h"

/**
 * A shared record as a file of the user's own in the session's runtime folder, mapped into each
 * process that holds it; every holder keeps a shared flock on it, so the first opener after the
 * last holder finds no lock and starts afresh. A second lock file stands for the guard. Both are
 * opened close-on-exec, never through a link, and only when they belong to the user.
 */
class SharedRecordFlock : public AbstractSharedRecord
{
public:
    ~SharedRecordFlock() override;
    SharedRecordFlock(const SharedRecordFlock&) = delete;
    SharedRecordFlock& operator=(const SharedRecordFlock&) = delete;

    /** Opens or creates the two files of name; null when either is unusable. */
    static std::unique_ptr<SharedRecordFlock> open(const QString& name, int size);
    /** The file that holds the record called name. */
    static QString recordFilePath(const QString& name);
    /** The file whose lock guards the record called name. */
    static QString guardFilePath(const QString& name);

    bool lock() override;
    void unlock() override;
    bool open(bool& fresh) override;
    void close() override;
    bool isOpen() const override;
    char* data() override;
    int size() const override;
    bool peek(QByteArray& bytes) override;

private:
    SharedRecordFlock(int recordFd, int guardFd, int size);

    int m_recordFd = -1;
    int m_guardFd = -1;
    int m_size = 0;
    char* m_data = nullptr;
};
