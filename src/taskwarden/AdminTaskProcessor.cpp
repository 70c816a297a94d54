// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/AdminTaskProcessor.h"

#include "kescl/admintasks/AdminTaskClientUid.h"

AdminTaskProcessor::AdminTaskProcessor(QObject* parent)
    : QObject(parent)
{
}

AdminTaskResult AdminTaskProcessor::result() const
{
    return m_result;
}

void AdminTaskProcessor::setClientUid(quint32 uid)
{
    m_clientUid = uid;
}

QProcessEnvironment AdminTaskProcessor::programEnvironment() const
{
    // A program run as root goes by this name to learn whom it works for: an inherited value
    // would let whoever started the service speak for every client.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString name = QString::fromLatin1(kAdminTaskClientUidVariable);
    environment.remove(name);
    if (m_clientUid) {
        environment.insert(name, QString::number(*m_clientUid));
    }
    return environment;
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

bool AdminTaskProcessor::abandon()
{
    return true;
}

qint64 AdminTaskProcessor::programPid() const
{
    return 0;
}

QByteArray AdminTaskProcessor::refusal() const
{
    return m_refusal;
}
