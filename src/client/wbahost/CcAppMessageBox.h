// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

class QMessageBox;

/**
 * Runs the program's modal message boxes, and closes them all when the program is asked to end.
 * A test that runs tavdesk as a child process can ask, through TAVDESK_TEST_MESSAGE_BOXES, to
 * have each box's text printed and the box closed ("1"), or printed and left open ("open").
 * Main thread only.
 */
class CcAppMessageBox
{
public:
    /** Runs box modally and returns its result; 0 at once, with nothing shown, once the program ends. */
    static int exec(QMessageBox& box);
    /**
     * The program ends: every box that runs now closes as if the user had closed it, and no box
     * shows from now on, so that nothing waits for a user who has gone (log-out, a service stop).
     */
    static void closeAllForEnd();
};
