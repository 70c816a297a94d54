// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * Whether this is the first run of this version and whether the installation has not shown its
 * web UI yet; read from the settings when made, shared by main and the application object.
 */
class RunInfo
{
public:
    RunInfo();

    bool isNewVersionRun() const;
    bool isFirstRun() const;

    /** Marks this run, and the stored state, as a first run. */
    void setFirstRun();
    /** The web UI has shown: stores this version as the last run and ends the first run. */
    void commit();

private:
    bool m_newVersionRun = false;
    bool m_firstRun = false;
};
