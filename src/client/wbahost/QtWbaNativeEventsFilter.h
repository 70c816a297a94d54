// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QAbstractNativeEventFilter>

namespace WBA
{
class Entry;
} // namespace WBA

/** Offers every native message of the process to the browser adapter first. Main thread. */
class QtWbaNativeEventsFilter : public QAbstractNativeEventFilter
{
public:
    explicit QtWbaNativeEventsFilter(WBA::Entry* entry);

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    WBA::Entry* m_entry = nullptr;
};
