// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/** Offered a native message (an xcb event) before the host handles it. */
class kesWindowsMessagePreProcessor
{
public:
    /** True when the message was consumed (a keyboard accelerator the control handled). */
    virtual bool preProcessMessage(void* nativeMessage) = 0;
    virtual ~kesWindowsMessagePreProcessor() = default;
};
