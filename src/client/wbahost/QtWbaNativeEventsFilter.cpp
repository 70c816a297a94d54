// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/QtWbaNativeEventsFilter.h"

#include "wba/Entry.h"

QtWbaNativeEventsFilter::QtWbaNativeEventsFilter(WBA::Entry* entry)
    : m_entry(entry)
{
}

bool QtWbaNativeEventsFilter::nativeEventFilter(const QByteArray&, void* message, long*)
{
    // True tells Qt the adapter consumed the message, so Qt does not dispatch it further; with no
    // entry every message passes through.
    return m_entry && m_entry->PreProcessMessage(message);
}
