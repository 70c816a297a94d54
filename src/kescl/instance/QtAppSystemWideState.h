// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "kescl/instance/QtAppSystemWideStateInfo.h"
#include "kescl/instance/TQtSystemWideState.h"

/** The single-instance record shared by the tavdesk processes of a user. One thread at a time. */
class QtAppSystemWideState : public TQtSystemWideState<QtAppSystemWideStateInfo>
{
public:
    static constexpr int StateRunning = 0;
    static constexpr int StateClosing = 2;
    static constexpr int StateReleased = 3;

    explicit QtAppSystemWideState(const QString& key);

    /** Writes the first record {8, running}. */
    void initializeData() override;

    QtAppSystemWideStateInfo info();
    /** Writes state into the record; an unchanged state is not written again. */
    void setState(int state);
    /** Turns a released record back into a running one; true when this caller did so. */
    bool takeOverReleased();
};
