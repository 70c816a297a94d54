// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ToastXmlDocument;

/**
 * A toast made from its XML, in the terms of a desktop notification server: summary, body and how
 * long it stays. Value type, any thread.
 */
struct ToastNotification
{
    /** The server's own choice of how long a notification stays. */
    static constexpr std::int32_t kServerDefaultTimeout = -1;
    /** How long a toast of the long duration stays. */
    static constexpr std::int32_t kLongDurationMs = 25000;

    /** The toast of a filled template: null without its two text elements. */
    static std::optional<ToastNotification> fromXml(const ToastXmlDocument& xml);

    std::string summary;
    std::string body;
    std::int32_t expireTimeoutMs = kServerDefaultTimeout;
};
