// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "kescl/serialization/kesSerializable.h"

/** The program an admin task starts: path, one-text argument list and how to run it. */
class CreateProcessAdminTask : public kesSerializable
{
public:
    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override;

    /** Path of the program, native or forward separators. */
    std::string exe;
    /** The whole argument list as one command-line tail; an item holding a blank is quoted. */
    std::string args;
    /** Answer only once the program has ended, with its exit code. */
    bool wait = false;
    /** Run as the client's user; the task service refuses this. */
    bool asClientUser = false;
};
