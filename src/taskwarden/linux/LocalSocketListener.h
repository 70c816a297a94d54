// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QString>

#include "kescl/signature/linux/FileDescriptor.h"

class QSocketNotifier;
class QTimer;

/**
 * The listening end of a Unix socket that every local user may connect to. When a connection
 * cannot be accepted (no descriptor or memory left) it keeps listening and tries again a moment
 * later, and it never removes its socket on its own: running out of descriptors for a while must
 * not leave the service deaf for good.
 */
class LocalSocketListener : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalSocketListener)

public:
    /** How long accepting rests after it failed for want of resources. */
    static constexpr int kRetryMs = 250;

    explicit LocalSocketListener(QObject* parent = nullptr);
    ~LocalSocketListener() override;

    /** Removes what is at path (it must be a folder only we may write), binds and listens. */
    bool listen(const QString& path);
    /** Stops listening and removes the socket. */
    void close();
    bool isListening() const;
    QString errorString() const;
    /** Closes a descriptor newConnection handed over that its receiver could not use. */
    static void closeDescriptor(qintptr descriptor);

signals:
    /** An accepted connection's descriptor (close-on-exec, non-blocking); the receiver owns it. */
    void newConnection(qintptr descriptor);
    /** Accepting failed with errno error; it is tried again after kRetryMs. */
    void acceptFailed(int error);

private:
    void acceptPending();

    FileDescriptor m_socket;
    QString m_path;
    QString m_error;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry = nullptr;
};
