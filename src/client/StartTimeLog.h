// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * Where the program's start spends its time: each step as a debug line of the category
 * "tavdesk.start" (on with QT_LOGGING_RULES="tavdesk.start.debug=true"), with the time since
 * main began and since the step before. Silent, and next to free, when the category is off.
 */
class StartTimeLog
{
public:
    StartTimeLog() = delete;

    /** Logs that the start reached this step; the first call sets the clock going. */
    static void step(const char* name);
};
