// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

class QMessageBox;

/**
 * Runs the program's modal message boxes. A test that runs tavdesk as a child process can ask,
 * through TAVDESK_TEST_MESSAGE_BOXES, to have each box's text printed and the box closed.
 */
class CcAppMessageBox
{
public:
    /** Runs box modally and returns its result. */
    static int exec(QMessageBox& box);
};
