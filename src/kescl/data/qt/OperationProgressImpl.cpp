// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/data/qt/OperationProgressImpl.h"

OperationProgressImpl::OperationProgressImpl() = default;

// Only the three values are copied, once; later changes in other do not show here, and an abort
// already asked of other is not carried over.
OperationProgressImpl::OperationProgressImpl(const TOperationProgress<quint64>& other)
    : m_minimum(other.minimum())
    , m_maximum(other.maximum())
    , m_value(other.value())
{
}

quint64 OperationProgressImpl::minimum() const
{
    return m_minimum;
}

quint64 OperationProgressImpl::maximum() const
{
    return m_maximum;
}

quint64 OperationProgressImpl::value() const
{
    return m_value;
}

// Only records the request for a later isAbortRequested; nothing is stopped here. Unlike the base,
// which returns false, it always reports success.
bool OperationProgressImpl::abort()
{
    m_abortRequested = true;
    return true;
}

bool OperationProgressImpl::isAbortRequested() const
{
    return m_abortRequested;
}
