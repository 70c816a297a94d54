// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

/** Whose a running process is now, as the kernel has it: a program may change its user as it runs. */
class ProcessUser
{
public:
    /**
     * Whether process pid runs as uid through and through: its real, effective, saved and
     * file-system user ids all are uid. Such a process can be stopped, held and ended by that
     * user, and no longer act as anyone else unless it starts another program.
     */
    static bool runsWhollyAs(qint64 pid, quint32 uid);
};
