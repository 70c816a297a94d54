// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <vector>

namespace WBA
{
struct JsValue;
}

/** Hands a list of script values to the web UI's message function; used by the objects the page calls. */
class RPCMessageSender
{
public:
    virtual ~RPCMessageSender() = default;
    /** Calls the page's message function with arguments; false when there is no page to call. */
    virtual bool send(const std::vector<WBA::JsValue>& arguments) = 0;
};
