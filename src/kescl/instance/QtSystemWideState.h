// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

/**
 * A small record shared by the processes of one user under a key: a Qt shared-memory segment,
 * made by the first process that opens it and guarded by a named semaphore. The segment lives as
 * long as some process holds it. Subclasses give its size and first content. One thread at a time.
 */
class QtSystemWideState
{
public:
    explicit QtSystemWideState(const QString& key);
    /** Detaches under the semaphore. */
    virtual ~QtSystemWideState();
    QtSystemWideState(const QtSystemWideState&) = delete;
    QtSystemWideState& operator=(const QtSystemWideState&) = delete;

    /** The name the shared objects of key get: key followed by the user's identifier. */
    static QString nativeKey(const QString& key);

    /** Attaches to the record, or creates and fills it; false when neither works. */
    bool open();
    /** Whether this process created the record. */
    bool isCreator() const;
    QString key() const;

    /** Takes the semaphore, waiting as long as it takes; false when it cannot be used at all. */
    virtual bool lock();
    virtual void unlock();
    /** The size of the record in bytes. */
    virtual int dataSize() const;
    /** Fills a newly created record; called under the semaphore. */
    virtual void initializeData();
    /** Called under the semaphore once the record is open. */
    virtual void onOpened();

protected:
    QSharedMemory& memory();

private:
    bool attachOrCreate();
    void dropAbandonedSegment();

    QString m_key;
    QSystemSemaphore& m_semaphore;
    QSharedMemory m_memory;
    bool m_creator = false;
};
