// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

/**
 * How far an operation has got (between minimum and maximum) and a way to ask it to stop. The
 * defaults describe an operation without measure that cannot be stopped.
 */
template <class T>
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

    /** Whether the measure is unknown; no operation of the program says so. */
    virtual bool isIndeterminate() const
    {
        return false;
    }

    /** Whether the operation waits to be resumed; no operation of the program does. */
    virtual bool isPaused() const
    {
        return false;
    }
};

/** The progress the program's operations report: byte counts. */
using OperationProgress = TOperationProgress<quint64>;
