// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>

#include <QHash>
#include <QtGlobal>

/**
 * How much memory the sealed copies of programs may take at once, across all users and for each
 * user: a copy lives in memory from before its first byte is read until the program started from
 * it has ended. Shared by the threads that make copies.
 */
class SealedCopyBudget : public std::enable_shared_from_this<SealedCopyBudget>
{
public:
    /** Room for two of the largest programs that are copied at all. */
    static constexpr qint64 kMaxBytesOverall = 2048LL * 1024 * 1024;
    /** No user takes more than half, so one user alone cannot keep every other installer out. */
    static constexpr qint64 kMaxBytesPerUser = kMaxBytesOverall / 2;

    /** Bytes set aside for one copy, given back when it goes; empty when nothing was set aside. */
    class Reservation
    {
    public:
        Reservation() = default;
        ~Reservation();
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;

        bool isValid() const;
        void release();

    private:
        friend class SealedCopyBudget;
        Reservation(std::shared_ptr<SealedCopyBudget> budget, quint32 uid, qint64 bytes);

        std::shared_ptr<SealedCopyBudget> m_budget;
        quint32 m_uid = 0;
        qint64 m_bytes = 0;
    };

    static std::shared_ptr<SealedCopyBudget> create();

    /** Sets bytes aside for a copy made for uid; an invalid reservation when either limit would be passed. */
    Reservation reserve(quint32 uid, qint64 bytes);
    qint64 bytesInUse() const;

private:
    SealedCopyBudget() = default;
    void give(quint32 uid, qint64 bytes);

    mutable std::mutex m_mutex;
    qint64 m_overall = 0;
    QHash<quint32, qint64> m_perUser;
};

/**
 * Whose budget a task's copies are taken from; no budget means nothing is counted. A task a user
 * sent has its program read with that user's rights (readAsUser), before anything is set aside.
 */
struct SealedCopyAccount
{
    std::shared_ptr<SealedCopyBudget> budget;
    quint32 uid = 0;
    bool readAsUser = false;
};
