// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QByteArrayList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/linux/EncodedEnvironment.h"

class AbstractProgramFolderLock;
class DetachedProgram;
class SealedProgramCopy;

/**
 * Starts a sealed program copy under the name its task gave it: the program sees that name as its
 * argv[0], and the copy's descriptor stays open across exec, so that the interpreter of a "#!"
 * script reads the very bytes that were checked through /dev/fd. No other child inherits it.
 * Waited-for programs run as this QProcess; launchDetached starts one that outlives the service.
 */
class SealedProgramProcess : public QProcess
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SealedProgramProcess)

public:
    /** program must stay open until launch or launchDetached has returned. */
    SealedProgramProcess(
        const SealedProgramCopy& program, const QString& name, const QStringList& arguments, QObject* parent = nullptr);

    /** A program folder lock, held by the caller, that the program runs under (see LockHoldingProcess). */
    void setProgramFolderLock(AbstractProgramFolderLock* lock);
    /** Descriptors of the service, open until the start, that the program gets under the same numbers. */
    void setInheritedDescriptors(const std::vector<int>& descriptors);
    /** Starts the program as a child of this process object, with the channels and environment set on it. */
    void launch();
    /**
     * Starts the program on its own, in a session of its own, with the environment set on this
     * object, and does not wait for it; null when it did not start.
     */
    std::unique_ptr<DetachedProgram> launchDetached();

protected:
    void setupChildProcess() override;

private:
    /** In a forked child, once it keeps only m_kept: replaces it with the program, or returns with errno set. */
    void execProgram() const;
    /** Encodes the environment set on this object for the child; none set stands for the service's own. */
    void prepareEnvironment();
    /** In a forked child: puts the encoded environment in place. Async-signal-safe. */
    void useEnvironment() const;

    AbstractProgramFolderLock* m_folderLock = nullptr;
    int m_descriptor;
    QString m_name;
    QString m_executablePath;
    QStringList m_arguments;
    /** What the program keeps open: the copy, and the descriptors handed to it. */
    std::vector<int> m_kept;
    QByteArrayList m_encoded;
    std::vector<char*> m_argv;
    EncodedEnvironment m_environment;
};
