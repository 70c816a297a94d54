// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * The progress of a running operation, with a way to ask it to stop. Handed out by the data
 * providers and the update workers; the system uses it with unsigned 64-bit values. An object may
 * be read from another thread than the one running the operation.
 */
template <typename T>
class TOperationProgress
{
public:
    TOperationProgress() = default;
    TOperationProgress(const TOperationProgress&) = delete;
    TOperationProgress& operator=(const TOperationProgress&) = delete;
    virtual ~TOperationProgress() = default;

    virtual T minimum() const
    {
        return T();
    }
    virtual T maximum() const
    {
        return minimum();
    }
    virtual T value() const
    {
        return minimum();
    }
    /** Asks the operation to stop; false when it cannot be stopped. */
    virtual bool abort()
    {
        return false;
    }
    /** Whether the operation is paused; no operation of the system pauses. */
    virtual bool isPaused() const
    {
        return false;
    }
    /** Whether the amount of work is unknown; no operation of the system says so. */
    virtual bool isIndeterminate() const
    {
        return false;
    }
};
