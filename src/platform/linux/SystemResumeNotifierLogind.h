// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "platform/AbstractSystemResumeNotifier.h"

/**
 * Resume from sleep as logind announces it on the system bus: PrepareForSleep(false) from
 * org.freedesktop.login1. Without a system bus it never reports. Main thread.
 */
class SystemResumeNotifierLogind : public AbstractSystemResumeNotifier
{
    Q_OBJECT

public:
    explicit SystemResumeNotifierLogind(QObject* parent = nullptr);
    ~SystemResumeNotifierLogind() override;

    /** Whether it listens to logind (the system bus could be reached). */
    bool isListening() const;

private slots:
    void onPrepareForSleep(bool start);

private:
    bool m_listening = false;
};
