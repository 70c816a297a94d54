// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>

#include "platform/AbstractUserIdleTime.h"

class XcbConnection;

/** Idle time from the X server's screen-saver extension, which counts from the last input of any client. */
class UserIdleTimeXcb : public AbstractUserIdleTime
{
public:
    ~UserIdleTimeXcb() override;

    /** Connects to displayName (empty: DISPLAY); null without a display or its screen-saver extension. */
    static std::unique_ptr<UserIdleTimeXcb> open(const QByteArray& displayName = {});

    std::optional<quint32> idleMilliseconds() override;

private:
    explicit UserIdleTimeXcb(std::unique_ptr<XcbConnection> connection);

    std::unique_ptr<XcbConnection> m_connection;
};
