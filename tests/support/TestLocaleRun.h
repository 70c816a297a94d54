// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QString>

/**
 * Runs the current row of a test again in a child of the test program under another locale: a
 * process takes its locale once, as it starts. The row's body runs in the child, which
 * isChild() tells; the parent only judges the child's outcome.
 */
class TestLocaleRun
{
public:
    /** Whether this process is the child that runs the row. */
    static bool isChild();
    /**
     * Runs the current test function with the current data tag in a child with LANG and LC_ALL
     * set to locale; true when it passed. output gets what it wrote, for a failure message.
     */
    static bool runCurrentRow(const QByteArray& locale, QString& output);
};
