// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefExport.h"

/** A point in time in UTC, as page dates carry it. */
struct CEF_EXPORT CefTime
{
    int year = 1970;
    /** 1 to 12. */
    int month = 1;
    /** 0 Sunday to 6 Saturday. */
    int day_of_week = 4;
    int day_of_month = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    /** Seconds since 1970-01-01 00:00 UTC, with fractions. */
    double GetDoubleT() const;
    void SetDoubleT(double seconds);
};
