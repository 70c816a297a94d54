// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>

#include <QtGlobal>

#include "kescl/data/qt/TOperationProgress.h"

/** A progress that holds fixed values: zero, or a snapshot of another's; abort only sets a flag. */
class OperationProgressImpl : public TOperationProgress<quint64>
{
public:
    OperationProgressImpl();
    /** The three values of other as they are now; the flag starts clear. */
    explicit OperationProgressImpl(const TOperationProgress<quint64>& other);

    quint64 minimum() const override;
    quint64 maximum() const override;
    quint64 value() const override;
    bool abort() override;
    bool isAbortRequested() const;

private:
    std::atomic<bool> m_abortRequested {false};
    quint64 m_minimum = 0;
    quint64 m_maximum = 0;
    quint64 m_value = 0;
};
