// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

class AbstractSharedRecord;

/**
 * A small record shared by the processes of one user under a key: made by the first process that
 * opens it and guarded by a lock of its own. The record lives as long as some process holds it.
 * Subclasses give its size and first content. One thread at a time.
 */
class QtSystemWideState
{
public:
    explicit QtSystemWideState(const QString& key);
    /** Lets go of the record under its lock. */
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
    /** The record's bytes while another process holds it, without opening or making it. */
    bool peek(QByteArray& bytes);

    /** Takes the lock, waiting as long as it takes; false when it cannot be used at all. */
    virtual bool lock();
    virtual void unlock();
    /** The size of the record in bytes. */
    virtual int dataSize() const;
    /** Fills a newly created record; called under the lock. */
    virtual void initializeData();
    /** Called under the lock once the record is open. */
    virtual void onOpened();

protected:
    /** The open record; null before open() succeeded. */
    AbstractSharedRecord* record() const;

private:
    /** Made on first use, once the subclass can tell the size. */
    AbstractSharedRecord* sharedRecord();

    QString m_key;
    std::unique_ptr<AbstractSharedRecord> m_record;
    bool m_creator = false;
};
