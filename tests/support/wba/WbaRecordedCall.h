// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <thread>
#include <vector>

/** One call the host made into an object of the recording browser adapter. */
struct WbaRecordedCall
{
    /** Interface and operation, as "Frame::LoadUrl". */
    std::string name;
    /** The arguments in text form, in declaration order. */
    std::vector<std::wstring> arguments;
    /** Browser the object belongs to; 0 when none. */
    int browser = 0;
    /** Frame the object belongs to (0 is the main frame); -1 when none. */
    int frame = -1;
    /** Thread the host called from. */
    std::thread::id thread;
};
