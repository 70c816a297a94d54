// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "corelink/AbstractNetworkConsumer.h"
#include "corelink/CorelinkExport.h"

/** A network consumer that also reports whether it is running. Lives on the thread that made it. */
class CORELINK_EXPORT AbstractNetworkConsumerWithExtraTasks : public AbstractNetworkConsumer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractNetworkConsumerWithExtraTasks)

public:
    explicit AbstractNetworkConsumerWithExtraTasks(QObject* parent = nullptr);

    virtual bool isRunning() const = 0;

signals:
    void running(bool isRunning);
};
