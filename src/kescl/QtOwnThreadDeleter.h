// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

class QObject;

/**
 * Deletes a QObject on its own thread: at once when called there, otherwise through that thread's
 * event loop. For objects shared with other threads, whose last owner may let go anywhere.
 */
struct QtOwnThreadDeleter
{
    void operator()(QObject* object) const;
};
