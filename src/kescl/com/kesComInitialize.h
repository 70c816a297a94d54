// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

/**
 * Initialises COM for the calling thread for its lifetime, and undoes it when it goes if the
 * initialisation succeeded. Made and released on one thread.
 */
class kesComInitialize
{
public:
    kesComInitialize();
    virtual ~kesComInitialize();
    kesComInitialize(const kesComInitialize&) = delete;
    kesComInitialize& operator=(const kesComInitialize&) = delete;

    /** The initialisation's result code; negative for a failure. */
    std::int32_t result() const;

private:
    const std::int32_t m_result;
};
