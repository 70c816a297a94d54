// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstring>
#include <type_traits>

#include "kescl/instance/QtSystemWideState.h"

/**
 * A shared state whose segment holds exactly one Info record, copied in and out as one block
 * under the segment's own lock. Info must be trivially copyable.
 */
template <typename Info>
class TQtSystemWideState : public QtSystemWideState
{
    static_assert(std::is_trivially_copyable<Info>::value, "the record is copied as raw bytes");

public:
    using QtSystemWideState::QtSystemWideState;

    int dataSize() const override
    {
        return static_cast<int>(sizeof(Info));
    }

protected:
    /** The record as it is now; a zero record when the segment cannot be read. */
    Info readInfo()
    {
        Info info = {};
        QSharedMemory& shared = memory();
        if (shared.isAttached() && shared.size() >= dataSize() && shared.lock()) {
            std::memcpy(&info, shared.constData(), sizeof(Info));
            shared.unlock();
        }
        return info;
    }

    /** Replaces the whole record. */
    void writeInfo(const Info& info)
    {
        QSharedMemory& shared = memory();
        if (shared.isAttached() && shared.size() >= dataSize() && shared.lock()) {
            std::memcpy(shared.data(), &info, sizeof(Info));
            shared.unlock();
        }
    }
};
