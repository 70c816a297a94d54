// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/SealedCopyBudget.h"

#include <utility>

// The reservation holds a shared pointer to the budget, so the budget lives at least until these
// bytes are given back.
SealedCopyBudget::Reservation::Reservation(std::shared_ptr<SealedCopyBudget> budget, quint32 uid, qint64 bytes)
    : m_budget(std::move(budget))
    , m_uid(uid)
    , m_bytes(bytes)
{
}

SealedCopyBudget::Reservation::~Reservation()
{
    release();
}

SealedCopyBudget::Reservation::Reservation(Reservation&& other) noexcept
    : m_budget(std::move(other.m_budget))
    , m_uid(other.m_uid)
    , m_bytes(other.m_bytes)
{
    // The moved-from reservation is left empty, so only this one gives the bytes back when it
    // goes.
    other.m_budget.reset();
}

SealedCopyBudget::Reservation& SealedCopyBudget::Reservation::operator=(Reservation&& other) noexcept
{
    // A move into itself is skipped: releasing first would give back bytes it still claims to
    // hold.
    if (this != &other) {
        release();
        m_budget = std::move(other.m_budget);
        m_uid = other.m_uid;
        m_bytes = other.m_bytes;
        other.m_budget.reset();
    }
    return *this;
}

bool SealedCopyBudget::Reservation::isValid() const
{
    return m_budget != nullptr;
}

void SealedCopyBudget::Reservation::release()
{
    // Gives back at most once: the budget is dropped right after, so a later release or the
    // destructor does nothing.
    if (m_budget) {
        m_budget->give(m_uid, m_bytes);
        m_budget.reset();
    }
}

std::shared_ptr<SealedCopyBudget> SealedCopyBudget::create()
{
    // Every budget is owned by a shared pointer, as reserve needs shared_from_this; the private
    // constructor keeps std::make_shared from reaching it.
    return std::shared_ptr<SealedCopyBudget>(new SealedCopyBudget);
}

SealedCopyBudget::Reservation SealedCopyBudget::reserve(quint32 uid, qint64 bytes)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 ofUser = m_perUser.value(uid);
    // Checked by subtracting from the limits, so a large bytes cannot overflow a sum. With 1536
    // MiB in use overall, 600 MiB fails because only 512 MiB is left. A negative request, which
    // would only widen the room, is refused.
    if (bytes < 0 || bytes > kMaxBytesOverall - m_overall || bytes > kMaxBytesPerUser - ofUser) {
        return {};
    }
    m_overall += bytes;
    m_perUser.insert(uid, ofUser + bytes);
    return Reservation(shared_from_this(), uid, bytes);
}

qint64 SealedCopyBudget::bytesInUse() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_overall;
}

void SealedCopyBudget::give(quint32 uid, qint64 bytes)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_overall -= bytes;
    const auto found = m_perUser.find(uid);
    if (found != m_perUser.end()) {
        *found -= bytes;
        // A user with nothing left reserved leaves the hash.
        if (*found <= 0) {
            m_perUser.erase(found);
        }
    }
}
