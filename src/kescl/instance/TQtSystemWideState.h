// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstring>
#include <type_traits>

#include "kescl/instance/QtSystemWideState.h"
#include "platform/AbstractSharedRecord.h"

/**
 * A shared state whose record holds exactly one Info, copied in and out as one block; callers
 * hold the state's lock. Info must be trivially copyable.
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
    /** The record as it is now; a zero record when it cannot be read. */
    Info readInfo()
    {
        Info info = {};
        AbstractSharedRecord* shared = record();
        if (shared && shared->size() >= dataSize()) {
            std::memcpy(&info, shared->data(), sizeof(Info));
        }
        return info;
    }

    /** Replaces the whole record. */
    void writeInfo(const Info& info)
    {
        AbstractSharedRecord* shared = record();
        if (shared && shared->size() >= dataSize()) {
            std::memcpy(shared->data(), &info, sizeof(Info));
        }
    }
};
