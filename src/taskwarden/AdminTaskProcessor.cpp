// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/AdminTaskProcessor.h"

AdminTaskProcessor::AdminTaskProcessor(QObject* parent)
    : QObject(parent)
{
}

AdminTaskResult AdminTaskProcessor::result() const
{
    return m_result;
}

void AdminTaskProcessor::setTask(const AdminTask& task)
{
    m_result.type = task.type;
    m_result.id = task.id;
    m_result.error.clear();
}

void AdminTaskProcessor::setAccount(const SealedCopyAccount& account)
{
    m_account = account;
}

const SealedCopyAccount& AdminTaskProcessor::account() const
{
    return m_account;
}

bool AdminTaskProcessor::hasStartedProgram() const
{
    return false;
}

QByteArray AdminTaskProcessor::refusal() const
{
    return m_refusal;
}
